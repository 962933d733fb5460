/*
 * Fills a lib3ds file through a ModelWriter: beginModel creates it, the add functions append
 * materials, meshes, cameras, lights and keyframer nodes with their keys, and finishModel prepares
 * the node tree's tracks before the file is saved. Nodes take ids from the writer's counter in
 * insertion order, and each records its parent's id, so a parent must be added before its
 * children. Names are checked against the fixed-size lib3ds name fields, and one that does not fit
 * throws std::invalid_argument instead of being cut short.
 */
#include "model_writer.h"

#include <lib3ds/camera.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/tracks.h>

#include <cstring>
#include <stdexcept>

namespace {

// The name and its terminating zero must fit in size bytes, so an 11-byte field takes at most 10
// characters; strncpy then zero-fills the rest of the field.
void copyName(char* destination, size_t size, const char* name)
{
    if (std::strlen(name) >= size) throw std::invalid_argument(std::string("name too long: ") + name);
    std::strncpy(destination, name, size);
}

void setVector(Lib3dsVector destination, Vec3 v)
{
    destination[0] = v.x;
    destination[1] = v.y;
    destination[2] = v.z;
}

// Single-float keys, used here for field of view, roll, hotspot and falloff; the key is handed to
// the track's key list.
void addKey(Lib3dsLin1Track& track, int frame, float value)
{
    Lib3dsLin1Key* key = lib3ds_lin1_key_new();
    key->tcb.frame = frame;
    key->value = value;
    lib3ds_lin1_track_insert(&track, key);
}

// A colour track gets one key at frame 0, with red, green and blue stored as x, y and z.
void addRgbKey(Lib3dsLin3Track& track, Rgb colour) { addKey(track, 0, Vec3{colour.r, colour.g, colour.b}); }

// Ids count up from 0 in call order; a node without a parent gets LIB3DS_NO_PARENT. The parent's
// id is read here, so the parent must already have been inserted.
Lib3dsNode* insertNode(ModelWriter& model, Lib3dsNode* node, const char* name, Lib3dsNode* parent)
{
    copyName(node->name, sizeof node->name, name);
    node->node_id = model.nextNodeId++;
    node->parent_id = parent ? parent->node_id : LIB3DS_NO_PARENT;
    lib3ds_file_insert_node(model.file, node);
    return node;
}

// Object nodes with no rotation or scale keys get neutral ones (a zero turn about z, unit scale),
// because an empty scale track would collapse the object. Then each track that belongs to the
// node's type is set up.
void finishNode(Lib3dsNode* node)
{
    switch (node->type) {
    case LIB3DS_OBJECT_NODE: {
        Lib3dsObjectData& object = node->data.object;
        if (!object.rot_track.keyL) addRotationKey(object.rot_track, 0, {0, 0, 1}, 0);
        if (!object.scl_track.keyL) addKey(object.scl_track, 0, Vec3{1, 1, 1});
        lib3ds_lin3_track_setup(&object.pos_track);
        lib3ds_quat_track_setup(&object.rot_track);
        lib3ds_lin3_track_setup(&object.scl_track);
        break;
    }
    case LIB3DS_CAMERA_NODE:
        lib3ds_lin3_track_setup(&node->data.camera.pos_track);
        lib3ds_lin1_track_setup(&node->data.camera.fov_track);
        lib3ds_lin1_track_setup(&node->data.camera.roll_track);
        break;
    case LIB3DS_TARGET_NODE: lib3ds_lin3_track_setup(&node->data.target.pos_track); break;
    case LIB3DS_LIGHT_NODE:
        lib3ds_lin3_track_setup(&node->data.light.pos_track);
        lib3ds_lin3_track_setup(&node->data.light.col_track);
        lib3ds_lin1_track_setup(&node->data.light.hotspot_track);
        lib3ds_lin1_track_setup(&node->data.light.falloff_track);
        lib3ds_lin1_track_setup(&node->data.light.roll_track);
        break;
    case LIB3DS_SPOT_NODE: lib3ds_lin3_track_setup(&node->data.spot.pos_track); break;
    default: break;
    }
    // Children are reached only through this recursion, since finishModel walks just the top-level
    // node list.
    for (Lib3dsNode* child = node->childs; child; child = child->next) finishNode(child);
}

}  // namespace

// The segment spans the whole animation: beginModel(900) gives frames 0 to 900, starting at frame
// 0.
ModelWriter beginModel(int frames)
{
    ModelWriter model;
    model.file = lib3ds_file_new();
    model.file->frames = frames;
    model.file->segment_from = 0;
    model.file->segment_to = frames;
    model.file->current_frame = 0;
    return model;
}

void addMaterial(ModelWriter& model, const char* name, Rgb diffuse, Rgb specular, float shininess)
{
    Lib3dsMaterial* material = lib3ds_material_new();
    copyName(material->name, sizeof material->name, name);
    // Ambient is a quarter of diffuse, e.g. a diffuse red of 0.74 gives 0.185; all three colours
    // are opaque.
    const float ambient[4] = {diffuse.r * 0.25f, diffuse.g * 0.25f, diffuse.b * 0.25f, 1};
    const float diffuseRgba[4] = {diffuse.r, diffuse.g, diffuse.b, 1};
    const float specularRgba[4] = {specular.r, specular.g, specular.b, 1};
    std::memcpy(material->ambient, ambient, sizeof ambient);
    std::memcpy(material->diffuse, diffuseRgba, sizeof diffuseRgba);
    std::memcpy(material->specular, specularRgba, sizeof specularRgba);
    material->shininess = shininess;
    material->shin_strength = 1;
    material->shading = LIB3DS_PHONG;
    lib3ds_file_insert_material(model.file, material);
}

void addMesh(ModelWriter& model, const char* name, const MeshData& data, Vec3 origin)
{
    Lib3dsMesh* mesh = lib3ds_mesh_new(name);
    // Rejects a failed allocation and any name longer than 10 characters.
    if (!mesh || std::strlen(name) > 10) throw std::invalid_argument(std::string("bad mesh name: ") + name);
    lib3ds_matrix_identity(mesh->matrix);
    // The translation goes in the matrix's last row and matches the points below, which are stored
    // already shifted by origin.
    mesh->matrix[3][0] = origin.x;
    mesh->matrix[3][1] = origin.y;
    mesh->matrix[3][2] = origin.z;
    lib3ds_mesh_new_point_list(mesh, static_cast<Lib3dsDword>(data.points.size()));
    // Points are written in world space: a source point (1,0,0) with origin (640,0,0) is stored as
    // (641,0,0).
    for (size_t i = 0; i < data.points.size(); ++i) setVector(mesh->pointL[i].pos, data.points[i] + origin);
    lib3ds_mesh_new_face_list(mesh, static_cast<Lib3dsDword>(data.faces.size()));
    for (size_t i = 0; i < data.faces.size(); ++i) {
        const MeshFace& from = data.faces[i];
        Lib3dsFace& face = mesh->faceL[i];
        copyName(face.material, sizeof face.material, from.material.c_str());
        face.points[0] = from.a;
        face.points[1] = from.b;
        face.points[2] = from.c;
        // All three edges of every face are marked visible.
        face.flags = LIB3DS_FACE_FLAG_VIS_AB | LIB3DS_FACE_FLAG_VIS_BC | LIB3DS_FACE_FLAG_VIS_AC;
        face.smoothing = from.smoothing;
    }
    lib3ds_file_insert_mesh(model.file, mesh);
}

// Only a frame-0 position key is added; rotation and scale are left to the caller's keys or to
// finishModel's neutral ones.
Lib3dsNode* addObjectNode(ModelWriter& model, const char* name, Lib3dsNode* parent, Vec3 position, Vec3 pivot,
                          const char* instance)
{
    Lib3dsNode* node = insertNode(model, lib3ds_node_new_object(), name, parent);
    setVector(node->data.object.pivot, pivot);
    copyName(node->data.object.instance, sizeof node->data.object.instance, instance);
    addKey(node->data.object.pos_track, 0, position);
    return node;
}

CameraNodes addCamera(ModelWriter& model, const char* name, Vec3 position, Vec3 target, float fovDegrees)
{
    // Writes the camera record and then two top-level nodes under the same name: the camera node
    // with frame-0 position, fov and roll keys, and a target node holding the target position.
    // Clipping is fixed at 100 to 20000.
    Lib3dsCamera* camera = lib3ds_camera_new(name);
    setVector(camera->position, position);
    setVector(camera->target, target);
    camera->fov = fovDegrees;
    camera->roll = 0;
    camera->near_range = 100;
    camera->far_range = 20000;
    lib3ds_file_insert_camera(model.file, camera);

    CameraNodes nodes;
    nodes.camera = insertNode(model, lib3ds_node_new_camera(), name, nullptr);
    addKey(nodes.camera->data.camera.pos_track, 0, position);
    addKey(nodes.camera->data.camera.fov_track, 0, fovDegrees);
    addKey(nodes.camera->data.camera.roll_track, 0, 0.0f);
    nodes.target = insertNode(model, lib3ds_node_new_target(), name, nullptr);
    addKey(nodes.target->data.target.pos_track, 0, target);
    return nodes;
}

namespace {

// The record carries position and colour at multiplier 1; insertLightNode gives the node matching
// keys, so both get the same values.
Lib3dsLight* insertLight(ModelWriter& model, const char* name, Vec3 position, Rgb colour)
{
    Lib3dsLight* light = lib3ds_light_new(name);
    setVector(light->position, position);
    light->color[0] = colour.r;
    light->color[1] = colour.g;
    light->color[2] = colour.b;
    light->multiplier = 1;
    lib3ds_file_insert_light(model.file, light);
    return light;
}

Lib3dsNode* insertLightNode(ModelWriter& model, const char* name, Vec3 position, Rgb colour)
{
    Lib3dsNode* node = insertNode(model, lib3ds_node_new_light(), name, nullptr);
    addKey(node->data.light.pos_track, 0, position);
    addRgbKey(node->data.light.col_track, colour);
    return node;
}

}  // namespace

void addOmniLight(ModelWriter& model, const char* name, Vec3 position, Rgb colour)
{
    insertLight(model, name, position, colour);
    insertLightNode(model, name, position, colour);
}

// Hotspot 40 and falloff 60 go into both the record and the light node's keys, so they agree. A
// separate spot node, sharing the name, holds the target as its position.
void addSpotLight(ModelWriter& model, const char* name, Vec3 position, Vec3 target, Rgb colour)
{
    constexpr float HOTSPOT = 40, FALLOFF = 60;
    Lib3dsLight* light = insertLight(model, name, position, colour);
    light->spot_light = LIB3DS_TRUE;
    setVector(light->spot, target);
    light->hot_spot = HOTSPOT;
    light->fall_off = FALLOFF;
    Lib3dsNode* node = insertLightNode(model, name, position, colour);
    addKey(node->data.light.hotspot_track, 0, HOTSPOT);
    addKey(node->data.light.falloff_track, 0, FALLOFF);
    addKey(node->data.light.roll_track, 0, 0.0f);
    Lib3dsNode* spot = insertNode(model, lib3ds_node_new_spot(), name, nullptr);
    addKey(spot->data.spot.pos_track, 0, target);
}

void addKey(Lib3dsLin3Track& track, int frame, Vec3 value)
{
    Lib3dsLin3Key* key = lib3ds_lin3_key_new();
    key->tcb.frame = frame;
    setVector(key->value, value);
    lib3ds_lin3_track_insert(&track, key);
}

void addRotationKey(Lib3dsQuatTrack& track, int frame, Vec3 axis, float angle)
{
    Lib3dsQuatKey* key = lib3ds_quat_key_new();
    key->tcb.frame = frame;
    setVector(key->axis, normalized(axis));
    key->angle = angle;
    lib3ds_quat_track_insert(&track, key);
}

void addSpin(Lib3dsQuatTrack& track, int frames, Vec3 axis, int turns)
{
    // Four quarter-turn keys per whole turn, each turning from the previous key's pose. For turns
    // -2 over 900 frames: steps 8, quarter -pi/2, keys at frames 0, 112, 225, 337, 450, 562, 675,
    // 787 and 900. With turns 0 only the zero key at frame 0 is written.
    const int steps = 4 * (turns < 0 ? -turns : turns);
    const float quarter = (turns < 0 ? -1.0f : 1.0f) * static_cast<float>(LIB3DS_HALFPI);
    addRotationKey(track, 0, axis, 0);
    for (int i = 1; i <= steps; ++i) addRotationKey(track, frames * i / steps, axis, quarter);
}

void addLoop(Lib3dsLin3Track& track, int frames, const std::vector<Vec3>& values)
{
    // Any existing keys are dropped, so the loop replaces them, for example the frame-0 position
    // that addCamera set.
    lib3ds_lin3_track_free_keys(&track);
    track.keyL = nullptr;  // the library frees the keys but leaves the list head dangling
    const int steps = static_cast<int>(values.size());
    // One key more than there are values: the last one repeats values[0] at the final frame and
    // closes the loop. Eight values over 900 frames give keys at 0, 112, 225 and so on up to 900.
    // values must not be empty, since steps is the divisor.
    for (int i = 0; i <= steps; ++i) addKey(track, frames * i / steps, values[i % steps]);
    track.flags |= LIB3DS_SMOOTH;
}

void finishModel(ModelWriter& model)
{
    // Call this after every node and key has been added: it only fills tracks that are still
    // empty, and it sets up the keys present at that moment.
    for (Lib3dsNode* node = model.file->nodes; node; node = node->next) finishNode(node);
}
