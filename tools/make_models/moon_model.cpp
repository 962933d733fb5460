// The moon model: a cratered moon turning slowly, a gold-foil probe on a
// tilted orbit, and a belt of faceted rocks tumbling further out.
#include "models.h"

#include "model_writer.h"
#include "shape_random.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The moon's spin, the orbits, the belt and the camera drift all loop over these frames, so the
// animation repeats without a seam.
constexpr int FRAMES = 900;
constexpr float PI = std::numbers::pi_v<float>;
// Heights scale this radius: a height of 0.01 moves a point by 4.2 units.
constexpr float MOON_RADIUS = 420;

struct Crater {
    Vec3 centre;   // unit direction
    float radius;  // angle, radians
    float depth;   // relative to the moon's radius
};

std::vector<Crater> craters()
{
    // A fixed seed, so the same 110 craters come out on every run.
    ShapeRandom random{20050802};
    std::vector<Crater> list;
    for (int i = 0; i < 110; ++i) {
        const Vec3 direction = normalized({random.between(-1, 1), random.between(-1, 1), random.between(-1, 1)});
        // Many small craters, a few large basins.
        const float size = random.next();
        // The fourth power keeps most radii near the minimum: size 0.5 gives 0.055 + 0.3 × 0.0625
        // ≈ 0.074 rad, and only size 1 reaches 0.355.
        const float radius = 0.055f + 0.3f * size * size * size * size;
        // The depth is 15 to 25 percent of the crater's angular radius.
        list.push_back({direction, radius, 0.25f * radius * random.between(0.6f, 1.0f)});
    }
    return list;
}

// Broad, shallow swells and hollows that keep the moon from looking turned.
std::vector<Crater> swells()
{
    ShapeRandom random{1969};
    std::vector<Crater> list;
    for (int i = 0; i < 40; ++i) {
        const Vec3 direction = normalized({random.between(-1, 1), random.between(-1, 1), random.between(-1, 1)});
        // Depth lies within ±0.012 of the radius, about ±5 units; its sign decides between a swell
        // and a hollow.
        list.push_back({direction, random.between(0.25f, 0.7f), random.between(-0.012f, 0.012f)});
    }
    return list;
}

// Height of the surface above the sphere at direction p: bowls with raised rims
// on gently rolling ground.
float surfaceHeight(Vec3 p, bool* insideBowl)
{
    // Both lists are built on the first call and kept for every later call.
    static const std::vector<Crater> craterList = craters(), swellList = swells();
    // The dot product is clamped to [-1, 1] so that rounding never pushes acos out of its domain;
    // the result is an angle only when p is a unit direction.
    auto angleTo = [&](Vec3 centre) { return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot(p, centre)))); };
    float height = 0;
    for (const Crater& swell : swellList) {
        const float d = angleTo(swell.centre) / swell.radius;
        // A Gaussian bump: full depth at the centre, e^-1 of it at one radius away.
        height += swell.depth * std::exp(-d * d);
    }
    for (const Crater& crater : craterList) {
        const float d = angleTo(crater.centre) / crater.radius;
        if (d < 1) {
            // A parabolic bowl: -depth at the centre (d = 0), rising to 0 at the edge (d = 1).
            height += crater.depth * (d * d - 1);
            // Only points well inside, short of the rim, count as crater floor.
            if (d < 0.92f) *insideBowl = true;
        }
        // The rim is a Gaussian ridge on d = 1, 35 percent of the depth high; at d = 1.3 it has
        // fallen to e^-1 of that. It is added for every crater, and far away it is negligible.
        const float rim = (d - 1) / 0.3f;
        height += 0.35f * crater.depth * std::exp(-rim * rim);
    }
    return height;
}

MeshData moon()
{
    MeshData mesh = icosphere(1, 5, 1, "MoonDust");
    std::vector<bool> inBowl(mesh.points.size(), false);
    for (size_t i = 0; i < mesh.points.size(); ++i) {
        bool inside = false;
        const Vec3 direction = mesh.points[i];
        // Each direction is pushed out by its height: a height of -0.02 puts the point at 420 ×
        // 0.98 = 411.6.
        mesh.points[i] = direction * (MOON_RADIUS * (1 + surfaceHeight(direction, &inside)));
        inBowl[i] = inside;
    }
    // Crater floors form their own smoothing group, so the rim reads as a
    // crisp edge while the slopes on either side stay smooth.
    for (MeshFace& face : mesh.faces) {
        // A face joins group 2 only when all three of its corners lie on a floor.
        if (inBowl[face.a] && inBowl[face.b] && inBowl[face.c]) face.smoothing = 2;
    }
    return mesh;
}

MeshData probe()
{
    MeshData mesh;
    mesh.append(box({70, 70, 90}, "Foil"));
    mesh.append(box({8, 8, 150}, "Foil"), {0, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        mesh.append(box({110, 6, 16}, "Foil"), {side * 85, 0, 0});
        mesh.append(box({170, 5, 70}, "Panel"), {side * 225, 0, 0});
    }
    MeshData dish = cone(8, 55, 45, 80, 24, "Dish");
    mesh.append(dish);
    return mesh;
}

MeshData rock(ShapeRandom& random, float size)
{
    MeshData mesh = icosphere(size, 1, 0, "Rock");
    // Each point is scaled on its own by 0.72 to 1.18, which makes the sphere lumpy. The draws
    // advance the shared generator, so every rock's shape depends on the order in which the rocks
    // are made.
    for (Vec3& p : mesh.points) p = p * random.between(0.72f, 1.18f);
    return mesh;
}

void addMoon(ModelWriter& model)
{
    addMesh(model, "Moon", moon(), {0, 0, 0});
    Lib3dsNode* node = addObjectNode(model, "Moon", nullptr, {0, 0, 0});
    // The axis need not be unit length, because addRotationKey normalises it.
    addSpin(node->data.object.rot_track, FRAMES, {0.25f, -0.1f, 1}, 1);
}

void addProbe(ModelWriter& model)
{
    // Two dummy levels: the plane holds a fixed tilt of 0.45 rad, and its child orbit spins once
    // about its own z axis, so the probe circles inside the tilted plane.
    Lib3dsNode* plane = addObjectNode(model, "$$$DUMMY", nullptr, {0, 0, 0}, {0, 0, 0}, "OrbitPlane");
    addRotationKey(plane->data.object.rot_track, 0, {1, 0.4f, 0}, 0.45f);
    Lib3dsNode* orbit = addObjectNode(model, "$$$DUMMY", plane, {0, 0, 0}, {0, 0, 0}, "Orbit");
    addSpin(orbit->data.object.rot_track, FRAMES, {0, 0, 1}, 1);

    const Vec3 place{640, 0, 0};
    addMesh(model, "Probe", probe(), place);
    Lib3dsNode* node = addObjectNode(model, "Probe", orbit, place);
    // Two turns in the negative sense per loop, against the direction of its orbit.
    addSpin(node->data.object.rot_track, FRAMES, {0, 0, 1}, -2);
}

void addBelt(ModelWriter& model)
{
    Lib3dsNode* plane = addObjectNode(model, "$$$DUMMY", nullptr, {0, 0, 0}, {0, 0, 0}, "BeltPlane");
    addRotationKey(plane->data.object.rot_track, 0, {0.2f, 1, 0}, -0.35f);
    Lib3dsNode* belt = addObjectNode(model, "$$$DUMMY", plane, {0, 0, 0}, {0, 0, 0}, "Belt");
    addSpin(belt->data.object.rot_track, FRAMES, {0, 0, 1}, -1);

    ShapeRandom random{1237};
    constexpr int ROCKS = 9;
    for (int i = 0; i < ROCKS; ++i) {
        // Nine slots of 40 degrees each, and every rock is jittered by up to 0.3 of its slot.
        const float angle = 2 * PI * (static_cast<float>(i) + random.between(-0.3f, 0.3f)) / ROCKS;
        const float radius = random.between(800, 920);
        const Vec3 place{radius * std::cos(angle), radius * std::sin(angle), random.between(-60, 60)};
        char name[8];
        // Rock01 to Rock09: seven characters and the terminator fill the 8-byte buffer and stay
        // within the 10-character mesh name limit.
        std::snprintf(name, sizeof name, "Rock%02d", i + 1);
        addMesh(model, name, rock(random, random.between(28, 62)), place);
        Lib3dsNode* node = addObjectNode(model, name, belt, place);
        // z is drawn from at least 0.2, so the axis is never zero when it is normalised.
        const Vec3 axis{random.between(-1, 1), random.between(-1, 1), random.between(0.2f, 1)};
        // Tumble speeds cycle through 1, 2 and 3 turns per loop by index.
        addSpin(node->data.object.rot_track, FRAMES, axis, i % 3 + 1);
    }
}

}  // namespace

Lib3dsFile* buildMoonModel()
{
    ModelWriter model = beginModel(FRAMES);
    addMaterial(model, "MoonDust", {0.74f, 0.72f, 0.68f}, {0.15f, 0.15f, 0.15f}, 0.15f);
    addMaterial(model, "Foil", {0.95f, 0.7f, 0.2f}, {1, 0.95f, 0.7f}, 0.65f);
    addMaterial(model, "Panel", {0.12f, 0.18f, 0.55f}, {0.7f, 0.8f, 1}, 0.8f);
    addMaterial(model, "Dish", {0.92f, 0.92f, 0.9f}, {1, 1, 1}, 0.5f);
    addMaterial(model, "Rock", {0.5f, 0.4f, 0.3f}, {0.2f, 0.18f, 0.15f}, 0.2f);

    CameraNodes camera = addCamera(model, "Camera01", {0, -2300, 420}, {0, 0, 0}, 42);
    std::vector<Vec3> drift;
    for (int k = 0; k < 8; ++k) {
        const float a = 2 * PI * static_cast<float>(k) / 8;
        // k = 0 gives (0, -2300, 640). addLoop discards addCamera's frame-0 key, so the camera
        // starts there instead of at its given position.
        drift.push_back({420 * std::sin(a), -2300 + 150 * std::sin(2 * a), 420 + 220 * std::cos(a)});
    }
    addLoop(camera.camera->data.camera.pos_track, FRAMES, drift);
    // A second camera, with no keys beyond frame 0.
    addCamera(model, "Camera02", {1800, -1800, 0}, {0, 0, 0}, 50);

    // Name order again decides: the spot "Sun" completes the GL light the
    // omni "Earthshine" began, "Zodiacal" lights the far side on its own.
    addOmniLight(model, "Earthshine", {0, -3000, 0}, {0.4f, 0.5f, 0.7f});
    addSpotLight(model, "Sun", {-3000, 1800, 1500}, {0, 0, 0}, {1, 0.97f, 0.9f});
    addOmniLight(model, "Zodiacal", {2600, 3000, -400}, {0.6f, 0.7f, 1});

    addMoon(model);
    addProbe(model);
    addBelt(model);
    // Must come after all nodes are added; the caller then owns the returned file.
    finishModel(model);
    return model.file;
}
