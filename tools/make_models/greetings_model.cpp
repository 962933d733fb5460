// The greetings model: a red heart beating and turning at the centre, two
// chrome rings tumbling around it like a gyroscope, the letters Z, O and K on a
// tilted carousel, and a swarm of small orbs on a second orbit.
#include "models.h"

#include "model_writer.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int FRAMES = 600;
constexpr float PI = std::numbers::pi_v<float>;

MeshData heart()
{
    // The classic heart curve, traced counter-clockwise from the top notch.
    std::vector<Vec2> outline;
    constexpr int POINTS = 72;
    constexpr float SCALE = 14;
    for (int i = 0; i < POINTS; ++i) {
        const float t = -2 * PI * static_cast<float>(i) / POINTS;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float z = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        outline.push_back({x * SCALE, z * SCALE});
    }
    return extrude(outline, 70, SMOOTH_SIDE, "HeartRed", 55);
}

// A stroke of a block letter: a quad from p0 (lower) to p1 (upper), halfWidth wide on both sides.
std::vector<Vec2> stroke(Vec2 p0, Vec2 p1, float halfWidth)
{
    return {{p0.x - halfWidth, p0.y}, {p0.x + halfWidth, p0.y}, {p1.x + halfWidth, p1.y}, {p1.x - halfWidth, p1.y}};
}

std::vector<Vec2> bar(float x0, float z0, float x1, float z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }

constexpr float LETTER_DEPTH = 50;

MeshData letterZ()
{
    MeshData mesh;
    mesh.append(extrude(bar(-75, 60, 75, 100), LETTER_DEPTH, 0, "LetterSun"));
    mesh.append(extrude(bar(-75, -100, 75, -60), LETTER_DEPTH, 0, "LetterSun"));
    mesh.append(extrude(stroke({-48, -62}, {48, 62}, 27), LETTER_DEPTH, 0, "LetterSun"));
    return mesh;
}

MeshData letterO() { return extrudeAnnulus(100, 58, 40, LETTER_DEPTH, "LetterSun"); }

MeshData letterK()
{
    MeshData mesh;
    mesh.append(extrude(bar(-75, -100, -35, 100), LETTER_DEPTH, 0, "LetterSun"));
    mesh.append(extrude(stroke({-28, -8}, {52, 100}, 25), LETTER_DEPTH, 0, "LetterSun"));
    mesh.append(extrude(stroke({52, -100}, {-22, 18}, 25), LETTER_DEPTH, 0, "LetterSun"));
    return mesh;
}

void addHeart(ModelWriter& model)
{
    // The curve's centroid sits above its origin; the pivot puts the turn axis through it.
    const Vec3 pivot{0, 0, 30};
    addMesh(model, "Heart", heart(), {0, 0, 0});
    Lib3dsNode* node = addObjectNode(model, "Heart", nullptr, pivot, pivot);
    addSpin(node->data.object.rot_track, FRAMES, {0, 0, 1}, 1);
    // Lub-dub: a strong beat and an echo, once a second.
    constexpr int BEAT = 60;
    for (int start = 0; start < FRAMES; start += BEAT) {
        addKey(node->data.object.scl_track, start, Vec3{1, 1, 1});
        addKey(node->data.object.scl_track, start + 5, Vec3{1.14f, 1.14f, 1.14f});
        addKey(node->data.object.scl_track, start + 11, Vec3{1, 1, 1});
        addKey(node->data.object.scl_track, start + 17, Vec3{1.07f, 1.07f, 1.07f});
        addKey(node->data.object.scl_track, start + 25, Vec3{1, 1, 1});
    }
    addKey(node->data.object.scl_track, FRAMES, Vec3{1, 1, 1});
}

void addGyroscope(ModelWriter& model)
{
    Lib3dsNode* gyro = addObjectNode(model, "$$$DUMMY", nullptr, {0, 0, 30}, {0, 0, 0}, "Gyro");
    addSpin(gyro->data.object.rot_track, FRAMES, {0, 0, 1}, -1);

    addMesh(model, "RingA", torus(360, 15, 64, 12, "Chrome"), {0, 0, 30});
    Lib3dsNode* ringA = addObjectNode(model, "RingA", gyro, {0, 0, 0});
    addSpin(ringA->data.object.rot_track, FRAMES, {1, 0, 0}, 2);

    addMesh(model, "RingB", torus(405, 12, 64, 12, "Chrome"), {0, 0, 30});
    Lib3dsNode* ringB = addObjectNode(model, "RingB", gyro, {0, 0, 0});
    addSpin(ringB->data.object.rot_track, FRAMES, {0, 1, 0}, 1);
}

void addLetters(ModelWriter& model)
{
    // A tilted carousel: the tilt is a fixed parent, the turn its child.
    Lib3dsNode* tilt = addObjectNode(model, "$$$DUMMY", nullptr, {0, 0, 10}, {0, 0, 0}, "Tilt");
    addRotationKey(tilt->data.object.rot_track, 0, {1, 0, 0}, -0.2f);
    Lib3dsNode* carousel = addObjectNode(model, "$$$DUMMY", tilt, {0, 0, 0}, {0, 0, 0}, "Carousel");
    addSpin(carousel->data.object.rot_track, FRAMES, {0, 0, 1}, 1);

    constexpr float RADIUS = 640;
    const struct {
        const char* name;
        MeshData mesh;
    } letters[3] = {{"LetterZ", letterZ()}, {"LetterO", letterO()}, {"LetterK", letterK()}};
    for (int i = 0; i < 3; ++i) {
        // Letters face outwards from the centre; the first one starts at the front.
        const float angle = -PI / 2 + 2 * PI * static_cast<float>(i) / 3;
        const Vec3 place{RADIUS * std::cos(angle), RADIUS * std::sin(angle), 0};
        addMesh(model, letters[i].name, letters[i].mesh, place);
        Lib3dsNode* node = addObjectNode(model, letters[i].name, carousel, place);
        addRotationKey(node->data.object.rot_track, 0, {0, 0, 1}, angle + PI / 2);
        // Each letter bobs on its own phase.
        std::vector<Vec3> bob;
        for (int k = 0; k < 10; ++k) {
            const float phase = 2 * PI * (static_cast<float>(k) / 10 * 3 + static_cast<float>(i) / 3);
            bob.push_back(place + Vec3{0, 0, 45 * std::sin(phase)});
        }
        addLoop(node->data.object.pos_track, FRAMES, bob);
    }
}

void addOrbs(ModelWriter& model)
{
    Lib3dsNode* tilt = addObjectNode(model, "$$$DUMMY", nullptr, {0, 0, 30}, {0, 0, 0}, "SwarmTilt");
    addRotationKey(tilt->data.object.rot_track, 0, {0.3f, 1, 0}, 0.55f);
    Lib3dsNode* swarm = addObjectNode(model, "$$$DUMMY", tilt, {0, 0, 0}, {0, 0, 0}, "Swarm");
    addSpin(swarm->data.object.rot_track, FRAMES, {0, 0, 1}, -2);

    constexpr int ORBS = 8;
    constexpr float RADIUS = 520;
    for (int i = 0; i < ORBS; ++i) {
        const float angle = 2 * PI * static_cast<float>(i) / ORBS;
        const Vec3 place{RADIUS * std::cos(angle), RADIUS * std::sin(angle), 0};
        const char* material = i % 2 ? "OrbLime" : "OrbGold";
        char name[8];
        std::snprintf(name, sizeof name, "Orb%02d", i + 1);
        addMesh(model, name, icosphere(i % 2 ? 30.0f : 40.0f, 2, SMOOTH_SIDE, material), place);
        addObjectNode(model, name, swarm, place);
    }
}

}  // namespace

Lib3dsFile* buildGreetingsModel()
{
    ModelWriter model = beginModel(FRAMES);
    addMaterial(model, "HeartRed", {0.88f, 0.07f, 0.16f}, {1, 0.85f, 0.85f}, 0.5f);
    addMaterial(model, "Chrome", {0.62f, 0.68f, 0.78f}, {1, 1, 1}, 0.75f);
    addMaterial(model, "LetterSun", {1, 0.62f, 0.08f}, {0.55f, 0.5f, 0.35f}, 0.45f);
    addMaterial(model, "OrbGold", {1, 0.82f, 0.2f}, {1, 1, 1}, 0.7f);
    addMaterial(model, "OrbLime", {0.5f, 0.85f, 0.18f}, {0.9f, 1, 0.9f}, 0.7f);

    // The camera in use sorts first; the second is a spare view from above.
    CameraNodes camera = addCamera(model, "Camera01", {0, -1650, 240}, {0, 0, 10}, 45);
    std::vector<Vec3> sway;
    for (int k = 0; k < 8; ++k) {
        const float a = 2 * PI * static_cast<float>(k) / 8;
        sway.push_back({280 * std::sin(a), -1650 + 80 * std::cos(2 * a), 240 + 140 * std::cos(a)});
    }
    addLoop(camera.camera->data.camera.pos_track, FRAMES, sway);
    addCamera(model, "Camera02", {0, -600, 2200}, {0, 0, 0}, 60);

    // Lights in name order: the spot takes over the GL light the omni before it
    // wrote, the last omni gets a light of its own. Key from the upper left in
    // front, rim from the right behind the heart.
    addOmniLight(model, "Bounce", {0, -800, -900}, {0.3f, 0.3f, 0.5f});
    addSpotLight(model, "Key", {-1500, -1200, 1800}, {0, 0, 0}, {1, 0.95f, 0.9f});
    addOmniLight(model, "Rim", {2000, 2600, 800}, {0.7f, 0.9f, 1});

    addHeart(model);
    addGyroscope(model);
    addLetters(model);
    addOrbs(model);
    finishModel(model);
    return model.file;
}
