/*
 * Builds indexed triangle meshes in code: small Vec3 helpers, a MeshData that collects points and
 * faces with 16-bit indices, and generators for spheres, tori, extrusions, rings, boxes and cones.
 * Each generator fills a fresh MeshData through addPoint, addTriangle and addQuad, tagging faces
 * with a smoothing mask and a material name. append and translate then combine and place finished
 * meshes. A face's indices are positions in points, so they must stay below the point count.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// The vector must have non-zero length, since a zero vector makes this divide by zero.
Vec3 normalized(Vec3 a) { return a * (1.0f / length(a)); }

// Indices are 16 bits, so a mesh must stay under 65536 points for the returned index to match the
// point's real position.
uint16_t MeshData::addPoint(Vec3 p)
{
    points.push_back(p);
    return static_cast<uint16_t>(points.size() - 1);
}

void MeshData::addTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t smoothing, const std::string& material)
{
    faces.push_back({a, b, c, smoothing, material});
}

// Splits the quad along the a–c diagonal into a-b-c and a-c-d, keeping the winding. The four
// corners must therefore be passed in order around the quad.
void MeshData::addQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint32_t smoothing, const std::string& material)
{
    addTriangle(a, b, c, smoothing, material);
    addTriangle(a, c, d, smoothing, material);
}

// Faces of other refer to other's own indices, so each one is shifted by base, the point count
// before appending. With 10 points here, other's point 0 becomes 10.
void MeshData::append(const MeshData& other, Vec3 offset)
{
    const auto base = static_cast<uint16_t>(points.size());
    for (Vec3 p : other.points) points.push_back(p + offset);
    for (MeshFace f : other.faces) {
        f.a = static_cast<uint16_t>(f.a + base);
        f.b = static_cast<uint16_t>(f.b + base);
        f.c = static_cast<uint16_t>(f.c + base);
        faces.push_back(f);
    }
}

void MeshData::translate(Vec3 offset)
{
    for (Vec3& p : points) p = p + offset;
}

MeshData icosphere(float radius, int levels, uint32_t smoothing, const std::string& material)
{
    // t is the golden ratio. The twelve corners (±1, ±t, 0) and their cyclic shifts are the
    // vertices of a regular icosahedron, and the twenty triangles below are its faces.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> corners = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    struct Tri {
        uint16_t a, b, c;
    };
    std::vector<Tri> tris = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                             {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                             {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    MeshData mesh;
    // Points start on the unit sphere and the radius is applied only after subdivision, because
    // each midpoint is normalised to length one.
    for (Vec3 c : corners) mesh.addPoint(normalized(c));
    for (int level = 0; level < levels; ++level) {
        // Keyed by the sorted index pair, so the two triangles that share an edge reuse one
        // midpoint rather than each adding its own.
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> midpoints;
        auto midpoint = [&](uint16_t a, uint16_t b) {
            const auto key = std::minmax(a, b);
            const auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            const uint16_t m = mesh.addPoint(normalized(mesh.points[a] + mesh.points[b]));
            midpoints.emplace(key, m);
            return m;
        };
        std::vector<Tri> finer;
        for (Tri tri : tris) {
            const uint16_t ab = midpoint(tri.a, tri.b), bc = midpoint(tri.b, tri.c), ca = midpoint(tri.c, tri.a);
            // The three corner triangles and the middle one keep the parent's winding. Faces grow
            // as 20*4^levels and points as 10*4^levels+2, so levels 2 gives 320 faces on 162
            // points.
            finer.insert(finer.end(), {{tri.a, ab, ca}, {tri.b, bc, ab}, {tri.c, ca, bc}, {ab, bc, ca}});
        }
        tris = std::move(finer);
    }
    for (Vec3& p : mesh.points) p = p * radius;
    // Only the triangles of the finest level become faces.
    for (Tri tri : tris) mesh.addTriangle(tri.a, tri.b, tri.c, smoothing, material);
    return mesh;
}

MeshData torus(float majorRadius, float tubeRadius, int segments, int sides, const std::string& material)
{
    MeshData mesh;
    for (int i = 0; i < segments; ++i) {
        // u turns around the z axis and v around the tube. Point (i, j) sits at index i*sides+j.
        const float u = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        for (int j = 0; j < sides; ++j) {
            const float v = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(sides);
            const float r = majorRadius + tubeRadius * std::cos(v);
            mesh.addPoint({r * std::cos(u), r * std::sin(u), tubeRadius * std::sin(v)});
        }
    }
    // The modulo wraps index segments back to 0 and sides back to 0, which closes the surface in
    // both directions.
    auto at = [&](int i, int j) { return static_cast<uint16_t>((i % segments) * sides + (j % sides)); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            mesh.addQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), SMOOTH_SIDE, material);
    return mesh;
}

MeshData extrude(const std::vector<Vec2>& outline, float depth, uint32_t sideSmoothing, const std::string& material,
                 float bulge)
{
    MeshData mesh;
    const auto n = static_cast<int>(outline.size());
    Vec2 centre{0, 0};
    for (Vec2 p : outline) centre = {centre.x + p.x / n, centre.y + p.y / n};
    // Caps: rings shrinking towards the centre, raised into a dome when bulging.
    // The front cap faces -y (towards a camera on the -y axis), the back cap +y.
    const int rings = bulge > 0 ? 6 : 1;
    // side -1 builds the front cap at negative y and +1 the back cap. Outline x maps to x and
    // outline y maps to z.
    for (const float side : {-1.0f, 1.0f}) {
        const auto base = static_cast<uint16_t>(mesh.points.size());
        for (int k = 0; k < rings; ++k) {
            // With bulge there are six rings at scales 1, 5/6 … 1/6, each raised by
            // bulge*(1-scale²). For depth 70 and bulge 55, ring 0 sits at 35, flush with the
            // walls; the half-scale ring sits at 35+55*0.75 = 76.25; and the middle point sits at
            // 90. Without bulge only ring 0 exists and the cap is a flat fan.
            const float scale = 1 - static_cast<float>(k) / rings;
            const float y = side * (depth / 2 + bulge * (1 - scale * scale));
            for (Vec2 p : outline)
                mesh.addPoint({centre.x + (p.x - centre.x) * scale, y, centre.y + (p.y - centre.y) * scale});
        }
        const uint16_t middle = mesh.addPoint({centre.x, side * (depth / 2 + bulge), centre.y});
        auto at = [&](int k, int i) { return static_cast<uint16_t>(base + k * n + i % n); };
        const uint32_t smoothing = side < 0 ? SMOOTH_FRONT : SMOOTH_BACK;
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k + 1 < rings; ++k) {
                // The winding is mirrored between the two caps so that each one faces away from
                // the solid.
                if (side < 0)
                    mesh.addQuad(at(k, i), at(k, i + 1), at(k + 1, i + 1), at(k + 1, i), smoothing, material);
                else
                    mesh.addQuad(at(k, i), at(k + 1, i), at(k + 1, i + 1), at(k, i + 1), smoothing, material);
            }
            if (side < 0)
                mesh.addTriangle(middle, at(rings - 1, i), at(rings - 1, i + 1), smoothing, material);
            else
                mesh.addTriangle(middle, at(rings - 1, i + 1), at(rings - 1, i), smoothing, material);
        }
    }
    // Side walls get their own points so that they never smooth into the caps.
    const auto sideBase = static_cast<uint16_t>(mesh.points.size());
    for (Vec2 p : outline) mesh.addPoint({p.x, -depth / 2, p.y});
    for (Vec2 p : outline) mesh.addPoint({p.x, depth / 2, p.y});
    for (int i = 0; i < n; ++i) {
        // Front wall points come first and back wall points n later. (i+1)%n joins the last wall
        // quad back to the first point.
        const auto f0 = static_cast<uint16_t>(sideBase + i), f1 = static_cast<uint16_t>(sideBase + (i + 1) % n);
        const auto b0 = static_cast<uint16_t>(f0 + n), b1 = static_cast<uint16_t>(f1 + n);
        mesh.addQuad(f0, b0, b1, f1, sideSmoothing, material);
    }
    return mesh;
}

MeshData extrudeAnnulus(float outerRadius, float innerRadius, int segments, float depth, const std::string& material)
{
    MeshData mesh;
    const float front = -depth / 2, back = depth / 2;
    // Rows of points: outer front, outer back, inner front, inner back, each for caps and walls apart.
    auto ring = [&](float radius, float y) {
        for (int i = 0; i < segments; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            mesh.addPoint({radius * std::cos(a), y, radius * std::sin(a)});
        }
    };
    // There are two copies of the four rows: copy 0 feeds the caps and copy 1 the walls, so caps
    // and walls share no points. at(copy, row, i) is (copy*4+row)*segments+i; with 40 segments,
    // copy 1 inner front point 5 is (4+2)*40+5 = 245.
    for (int copy = 0; copy < 2; ++copy) {
        ring(outerRadius, front);
        ring(outerRadius, back);
        ring(innerRadius, front);
        ring(innerRadius, back);
    }
    auto at = [&](int copy, int row, int i) {
        return static_cast<uint16_t>((copy * 4 + row) * segments + i % segments);
    };
    // Each segment gets a front cap and a back cap between the outer and inner rings, then the
    // outer wall, then the inner wall. The inner wall's corners run in the opposite order to the
    // outer wall's so that it faces the hole.
    for (int i = 0; i < segments; ++i) {
        mesh.addQuad(at(0, 0, i), at(0, 0, i + 1), at(0, 2, i + 1), at(0, 2, i), SMOOTH_FRONT, material);
        mesh.addQuad(at(0, 1, i), at(0, 3, i), at(0, 3, i + 1), at(0, 1, i + 1), SMOOTH_BACK, material);
        mesh.addQuad(at(1, 0, i), at(1, 1, i), at(1, 1, i + 1), at(1, 0, i + 1), SMOOTH_SIDE, material);
        mesh.addQuad(at(1, 2, i), at(1, 2, i + 1), at(1, 3, i + 1), at(1, 3, i), SMOOTH_SIDE, material);
    }
    return mesh;
}

MeshData box(Vec3 size, const std::string& material)
{
    MeshData mesh;
    const Vec3 h = size * 0.5f;
    // One quad per side, four points of its own, no smoothing: crisp edges.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // u is an axis perpendicular to n, and v = n×u, so u, v and n form a right-handed frame
        // and a-b-c-d runs counter-clockwise seen from outside. For n = +x, u = +z and v = -y.
        const Vec3 u = std::fabs(n.z) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
        const Vec3 v = cross(n, u);
        auto corner = [&](float su, float sv) {
            // n + u*su + v*sv is a corner of the cube [-1,1]³, and multiplying by the half size
            // stretches it to the box.
            const Vec3 p = n + u * su + v * sv;
            return mesh.addPoint({p.x * h.x, p.y * h.y, p.z * h.z});
        };
        const uint16_t a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
        // Smoothing 0 shares no normals, and each side has four points of its own: 24 points and
        // 12 triangles in all.
        mesh.addQuad(a, b, c, d, 0, material);
    }
    return mesh;
}

MeshData cone(float radius0, float radius1, float z0, float z1, int segments, const std::string& material)
{
    MeshData mesh;
    // Points alternate between the ends: index 2i is at z0 with radius0 and 2i+1 is at z1 with
    // radius1. The tip at the centre of the z1 end follows at index 2*segments.
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        mesh.addPoint({radius0 * std::cos(a), radius0 * std::sin(a), z0});
        mesh.addPoint({radius1 * std::cos(a), radius1 * std::sin(a), z1});
    }
    const uint16_t tip = mesh.addPoint({0, 0, z1});
    auto at = [&](int i, int end) { return static_cast<uint16_t>((i % segments) * 2 + end); };
    for (int i = 0; i < segments; ++i) {
        mesh.addQuad(at(i, 0), at(i + 1, 0), at(i + 1, 1), at(i, 1), SMOOTH_SIDE, material);
        // The z1 end is closed by a fan to the tip in its own smoothing group, and the z0 end
        // stays open.
        mesh.addTriangle(at(i, 1), at(i + 1, 1), tip, SMOOTH_FRONT, material);
    }
    return mesh;
}
