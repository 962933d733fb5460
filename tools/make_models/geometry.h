#pragma once
// Triangle meshes built in code: a plain point list and face list, with a
// material name and smoothing groups per face, ready to become a 3DS mesh.
#include <cstdint>
#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
float length(Vec3 a);
Vec3 normalized(Vec3 a);

struct Vec2 {
    float x, y;
};

struct MeshFace {
    uint16_t a, b, c;    // counter-clockwise seen from outside
    uint32_t smoothing;  // bit mask: faces sharing a bit share normals
    std::string material;
};

struct MeshData {
    std::vector<Vec3> points;
    std::vector<MeshFace> faces;

    uint16_t addPoint(Vec3 p);
    void addTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t smoothing, const std::string& material);
    void addQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint32_t smoothing, const std::string& material);
    // Appends another mesh, its points moved by offset.
    void append(const MeshData& other, Vec3 offset = {0, 0, 0});
    void translate(Vec3 offset);
};

// Smoothing groups used by the shapes: the smooth surface and the caps apart,
// so that cap edges stay crisp.
constexpr uint32_t SMOOTH_SIDE = 1;
constexpr uint32_t SMOOTH_FRONT = 2;
constexpr uint32_t SMOOTH_BACK = 4;

// Geodesic sphere: an icosahedron with each triangle split in four, levels times.
MeshData icosphere(float radius, int levels, uint32_t smoothing, const std::string& material);

// Ring around the z axis: major radius, tube radius.
MeshData torus(float majorRadius, float tubeRadius, int segments, int sides, const std::string& material);

// A flat outline (in the x/z plane, counter-clockwise seen from -y, star-shaped
// around the centroid of its points) extruded along y from -depth/2 to depth/2;
// with bulge, both caps swell into domes that much higher at the centre.
MeshData extrude(const std::vector<Vec2>& outline, float depth, uint32_t sideSmoothing, const std::string& material,
                 float bulge = 0);

// A flat ring between two circles in the x/z plane, extruded along y.
MeshData extrudeAnnulus(float outerRadius, float innerRadius, int segments, float depth, const std::string& material);

// Axis-aligned box centred on the origin, flat faces.
MeshData box(Vec3 size, const std::string& material);

// Open cylinder along z from z0 to z1 with a closed far end: dishes, nozzles.
MeshData cone(float radius0, float radius1, float z0, float z1, int segments, const std::string& material);
