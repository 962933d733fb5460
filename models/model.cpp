#include "models/model.h"

#include "kit/globals.h"
#include "models/model_file.h"

#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int modelListsBuilt = 0;

namespace {

constexpr double NEAR_PLANE = 100.0;
constexpr double FAR_PLANE = 20000.0;
constexpr float MAX_SHININESS = 128.0f;

// A face without a material shows the grey of OpenGL's default diffuse
// reflectance, which its default material below also sets.
constexpr float DEFAULT_DIFFUSE[4] = {0.8f, 0.8f, 0.8f, 1.0f};

void setFixedState()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// 3DS scenes stand on z; the turn about x stands them on GL's y. The lights
// are placed under this turn alone, so the camera does not move them.
void setPerspective(const Lib3dsNode* camera)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(camera->data.camera.fov, double(screenWidth) / double(screenHeight), NEAR_PLANE, FAR_PLANE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90, 1, 0, 0);
}

// Lights take the colours of a plain white lamp, whatever the file says.
// Omni lights write the same GL light until a spotlight moves on to the next,
// and no cut-off is set, so a spotlight shines all round.
void setLights(const Lib3dsFile* file)
{
    static const GLfloat BLACK[4] = {0, 0, 0, 1};
    static const GLfloat WHITE[4] = {1, 1, 1, 1};
    GLenum light = GL_LIGHT0;
    for (const Lib3dsLight* source = file->lights; source; source = source->next) {
        glEnable(light);
        glLightfv(light, GL_AMBIENT, BLACK);
        glLightfv(light, GL_DIFFUSE, WHITE);
        glLightfv(light, GL_SPECULAR, WHITE);
        const GLfloat position[4] = {source->position[0], source->position[1], source->position[2], 1};
        glLightfv(light, GL_POSITION, position);
        if (source->spot_light) {
            const GLfloat direction[3] = {source->spot[0] - source->position[0], source->spot[1] - source->position[1],
                                          source->spot[2] - source->position[2]};
            glLightfv(light, GL_SPOT_DIRECTION, direction);
            ++light;
        }
    }
}

void setCamera(Lib3dsNode* camera, Lib3dsNode* target)
{
    Lib3dsMatrix view;
    lib3ds_matrix_camera(view, camera->data.camera.pos, target->data.target.pos, camera->data.camera.roll);
    glMultMatrixf(&view[0][0]);
}

float shininessOf(const Lib3dsMaterial* material)
{
    const double exponent = std::pow(2.0, 10.0 * double(material->shininess));
    return exponent > MAX_SHININESS ? MAX_SHININESS : float(exponent);
}

void setMaterial(const Lib3dsMaterial* material)
{
    if (material) {
        static const GLfloat BLACK[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT, GL_AMBIENT, BLACK);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, material->diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, material->specular);
        glMaterialf(GL_FRONT, GL_SHININESS, shininessOf(material));
    } else {
        static const GLfloat AMBIENT[4] = {0.2f, 0.2f, 0.2f, 1};
        static const GLfloat NO_SPECULAR[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT, GL_AMBIENT, AMBIENT);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, DEFAULT_DIFFUSE);
        glMaterialfv(GL_FRONT, GL_SPECULAR, NO_SPECULAR);
    }
}

// The mesh's points are stored where the modelling package placed them; the
// inverse of the mesh's own matrix takes them back to the object's frame,
// where the node matrix and pivot then put them. Normals are smoothed once,
// so the list fixes the geometry for good.
void compileMesh(Lib3dsFile* file, Lib3dsMesh* mesh)
{
    std::vector<Lib3dsVector> normals(size_t(mesh->faces) * 3);
    Lib3dsMatrix inverse;
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    glMultMatrixf(&inverse[0][0]);
    if (mesh->faces) lib3ds_mesh_calculate_normals(mesh, normals.data());
    for (Lib3dsDword p = 0; p < mesh->faces; ++p) {
        const Lib3dsFace& face = mesh->faceL[p];
        const Lib3dsMaterial* material = face.material[0] ? lib3ds_file_material_by_name(file, face.material) : nullptr;
        setMaterial(material);
        glBegin(GL_TRIANGLES);
        const float* colour = material ? material->diffuse : DEFAULT_DIFFUSE;
        glColor3f(colour[0], colour[1], colour[2]);
        for (int i = 0; i < 3; ++i) {
            glNormal3fv(normals[3 * p + i]);
            glVertex3fv(mesh->pointL[face.points[i]].pos);
        }
        glEnd();
    }
}

// A node without a mesh of its name gets no list and is looked up again next time.
void buildList(Lib3dsNode* node, Lib3dsFile* file)
{
    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, node->name);
    if (!mesh) return;
    const GLuint id = glGenLists(1);
    if (id == 0) return;
    node->user.d = id;
    glNewList(id, GL_COMPILE);
    ++modelListsBuilt;
    compileMesh(file, mesh);
    glEndList();
}

}  // namespace

void Model::load(const char* path)
{
    currentFrame = 0;
    file = readModelFile(path);
    if (!file) std::exit(1);
    if (!file->cameras) {
        lib3ds_file_free(file);
        file = nullptr;
        std::exit(1);
    }
    if (!cameraName) cameraName = file->cameras->name;
    lib3ds_file_eval(file, 0.0f);
}

void Model::advance()
{
    currentFrame += 1;
    if (currentFrame > float(file->frames)) currentFrame = 0;
}

void Model::render()
{
    setFixedState();
    if (!file) return;
    Lib3dsNode* camera = lib3ds_file_node_by_name(file, cameraName, LIB3DS_CAMERA_NODE);
    Lib3dsNode* target = lib3ds_file_node_by_name(file, cameraName, LIB3DS_TARGET_NODE);
    if (!camera || !target) return;
    setPerspective(camera);
    setLights(file);
    setCamera(camera, target);
    for (Lib3dsNode* node = file->nodes; node; node = node->next) renderNode(node, file);
    lib3ds_file_eval(file, currentFrame);
}

void renderNode(Lib3dsNode* node, Lib3dsFile* file)
{
    for (Lib3dsNode* child = node->childs; child; child = child->next) renderNode(child, file);
    if (node->type != LIB3DS_OBJECT_NODE) return;
    if (std::strcmp(node->name, "$$$DUMMY") == 0) return;
    if (node->user.d == 0) buildList(node, file);
    if (node->user.d == 0) return;
    glPushMatrix();
    glMultMatrixf(&node->matrix[0][0]);
    const float* pivot = node->data.object.pivot;
    glTranslatef(-pivot[0], -pivot[1], -pivot[2]);
    glCallList(node->user.d);
    glPopMatrix();
}
