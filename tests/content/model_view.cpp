/*
 * Draws a loaded 3DS file through fixed-function OpenGL from the file's first camera, for tests to
 * read back, and maps model points into that camera's view. drawModelView clears the view,
 * evaluates the animation at the given frame, sets GL state, projection and lights, applies the
 * camera and draws every node tree. It returns false without drawing when no camera with both a
 * camera and a target node is found. drawNode and drawMesh undo each mesh's stored matrix, shift
 * by the node's pivot and apply the node's animated matrix; worldPoint repeats that chain on the
 * CPU for one vertex, and viewDepth applies the camera matrix alone.
 */
#include "model_view.h"

#include <lib3ds/camera.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void drawMesh(Lib3dsFile* file, Lib3dsMesh* mesh)
{
    // One normal per face corner, three per face in face order, so normals[3 * p + i] is corner i
    // of face p.
    std::vector<Lib3dsVector> normals(mesh->faces * 3);
    lib3ds_mesh_calculate_normals(mesh, normals.data());
    Lib3dsMatrix inverse;
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    // The inverse of the mesh matrix takes its points back to local space, where the node's pivot
    // and matrix apply.
    glMultMatrixf(&inverse[0][0]);
    for (Lib3dsDword p = 0; p < mesh->faces; ++p) {
        const Lib3dsFace& face = mesh->faceL[p];
        // An empty material name means no material; such faces are drawn light grey.
        Lib3dsMaterial* material = face.material[0] ? lib3ds_file_material_by_name(file, face.material) : nullptr;
        if (material) {
            const float black[4] = {0, 0, 0, 1};
            glMaterialfv(GL_FRONT, GL_AMBIENT, black);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, material->diffuse);
            glMaterialfv(GL_FRONT, GL_SPECULAR, material->specular);
            // Shininess s becomes the exponent 2^(10 s), capped at 128: s = 0.5 gives 32, and s of
            // 0.7 or more gives 128.
            glMaterialf(GL_FRONT, GL_SHININESS,
                        static_cast<float>(std::fmin(128.0, std::pow(2.0, 10.0 * material->shininess))));
        }
        glBegin(GL_TRIANGLES);
        // With colour material on, this colour sets the front ambient and diffuse again, replacing
        // the black ambient above.
        if (material)
            glColor3f(material->diffuse[0], material->diffuse[1], material->diffuse[2]);
        else
            glColor3f(0.8f, 0.8f, 0.8f);
        for (int i = 0; i < 3; ++i) {
            glNormal3fv(normals[3 * p + i]);
            glVertex3fv(mesh->pointL[face.points[i]].pos);
        }
        glEnd();
    }
}

void drawNode(Lib3dsFile* file, Lib3dsNode* node)
{
    // Children draw first, under the matrix the parent was given; only the node's own mesh gets
    // the push, node matrix, pivot and pop.
    for (Lib3dsNode* child = node->childs; child; child = child->next) drawNode(file, child);
    // Non-object nodes and dummy nodes carry no mesh to draw.
    if (node->type != LIB3DS_OBJECT_NODE || std::strcmp(node->name, "$$$DUMMY") == 0) return;
    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, node->name);
    if (!mesh) return;
    glPushMatrix();
    glMultMatrixf(&node->matrix[0][0]);
    const float* pivot = node->data.object.pivot;
    glTranslatef(-pivot[0], -pivot[1], -pivot[2]);
    drawMesh(file, mesh);
    glPopMatrix();
}

void setLights(Lib3dsFile* file)
{
    GLenum light = GL_LIGHT0;
    for (Lib3dsLight* l = file->lights; l; l = l->next) {
        glEnable(light);
        const float ambient[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, white);
        glLightfv(light, GL_SPECULAR, white);
        // w = 1 makes a positional light, set while only the -90 degree turn is on the modelview,
        // before the camera matrix.
        const float position[4] = {l->position[0], l->position[1], l->position[2], 1};
        glLightfv(light, GL_POSITION, position);
        if (l->spot_light) {
            const float direction[3] = {l->spot[0] - l->position[0], l->spot[1] - l->position[1],
                                        l->spot[2] - l->position[2]};
            glLightfv(light, GL_SPOT_DIRECTION, direction);
            ++light;
        }
    }
}

bool cameraMatrix(Lib3dsFile* file, Lib3dsMatrix out, float* fov)
{
    if (!file->cameras) return false;
    // Camera and target are separate nodes under the same name, told apart by node type.
    Lib3dsNode* camera = lib3ds_file_node_by_name(file, file->cameras->name, LIB3DS_CAMERA_NODE);
    Lib3dsNode* target = lib3ds_file_node_by_name(file, file->cameras->name, LIB3DS_TARGET_NODE);
    if (!camera || !target) return false;
    // Positions come from the nodes as last evaluated, so the camera follows its animation.
    lib3ds_matrix_camera(out, camera->data.camera.pos, target->data.target.pos, camera->data.camera.roll);
    *fov = camera->data.camera.fov;
    return true;
}

void transform(const Lib3dsMatrix m, const float in[3], float out[3])
{
    // Matrices are indexed [column][row]; the fourth column is the translation.
    for (int r = 0; r < 3; ++r) out[r] = m[0][r] * in[0] + m[1][r] * in[1] + m[2][r] * in[2] + m[3][r];
}

}  // namespace

bool drawModelView(Lib3dsFile* file, float frame, int width, int height, ViewBackground background)
{
    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Fills the node matrices and camera positions for this frame; viewDepth and worldPoint read
    // whatever frame was evaluated last.
    lib3ds_file_eval(file, frame);
    Lib3dsMatrix camera;
    float fov = 0;
    if (!cameraMatrix(file, camera, &fov)) return false;

    // What the demo's earlier scenes leave switched on, and the renderer's fixed state.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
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

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Anything nearer than 100 or farther than 20000 units is clipped.
    gluPerspective(fov, static_cast<double>(width) / height, 100.0, 20000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90, 1, 0, 0);
    setLights(file);
    glMultMatrixf(&camera[0][0]);
    for (Lib3dsNode* node = file->nodes; node; node = node->next) drawNode(file, node);
    // Waits for drawing to complete before the caller reads pixels back.
    glFinish();
    return true;
}

float viewDepth(Lib3dsFile* file, const float world[3])
{
    Lib3dsMatrix camera;
    float fov = 0;
    if (!cameraMatrix(file, camera, &fov)) return 0;
    float view[3];
    transform(camera, world, view);
    // The view turns by -90 degrees about x after this matrix: its y becomes the depth.
    return view[1];
}

// The chain drawNode and drawMesh apply, for one vertex: undo the mesh matrix, subtract the pivot,
// apply the node matrix.
void worldPoint(Lib3dsNode* node, Lib3dsMesh* mesh, int i, float out[3])
{
    Lib3dsMatrix inverse;
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    float local[3];
    transform(inverse, mesh->pointL[i].pos, local);
    for (int k = 0; k < 3; ++k) local[k] -= node->data.object.pivot[k];
    transform(node->matrix, local, out);
}
