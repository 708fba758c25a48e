#pragma once

#include <QOpenGLBuffer>
#include <QScopedPointer>
#include <QtGlobal>
#include <qopengl.h>

#include <vector>

// A mesh's CPU-side contents, before upload: three doubles per position and normal, two per
// texture coordinate, three indices per counter-clockwise triangle.
struct MeshData
{
    std::vector<double> normals;
    std::vector<double> positions;
    std::vector<double> texCoords;
    std::vector<quint32> indices;

    int vertexCount() const { return int(positions.size() / 3); }
};

// Where a mesh's data lives once initialised: in GL buffer objects, or, for a driver that has none
// (OpenGL 1.1), in the program's memory, from which the same client-array calls draw it.
enum class MeshStorage { Buffers, Memory };

// Flat faces of the unit box centred on the origin, in the order -X, +X, -Y, +Y, -Z, +Z, four
// vertices each, moved by zOffset along Z. The cube takes all six, the square tube the first four.
MeshData boxFaces(int faceCount, double zOffset);

// The GL half that the four mesh classes share. Each mesh holds its own indexCount, four buffers
// and the data kept in memory instead of them; these helpers work on that shape.
namespace MeshGl {

void createBuffers(QScopedPointer<QOpenGLBuffer> &index, QScopedPointer<QOpenGLBuffer> &normal,
    QScopedPointer<QOpenGLBuffer> &texCoord, QScopedPointer<QOpenGLBuffer> &vertex);
void createNames(
    QOpenGLBuffer &index, QOpenGLBuffer &normal, QOpenGLBuffer &texCoord, QOpenGLBuffer &vertex);
int upload(const MeshData &data, QOpenGLBuffer &index, QOpenGLBuffer &normal,
    QOpenGLBuffer &texCoord, QOpenGLBuffer &vertex);
void draw(int indexCount, QOpenGLBuffer &index, QOpenGLBuffer &normal, QOpenGLBuffer &texCoord,
    QOpenGLBuffer &vertex);
// Draws from the program's memory, by the same calls as from buffers.
void drawMemory(const MeshData &memory);
void destroy(QScopedPointer<QOpenGLBuffer> &index, QScopedPointer<QOpenGLBuffer> &normal,
    QScopedPointer<QOpenGLBuffer> &texCoord, QScopedPointer<QOpenGLBuffer> &vertex);

template<class Mesh>
void construct(Mesh &mesh)
{
    mesh.indexCount = 0;
    createBuffers(mesh.indexBuffer, mesh.normalBuffer, mesh.texCoordBuffer, mesh.vertexBuffer);
}

template<class Mesh>
void createNames(Mesh &mesh)
{
    createNames(*mesh.indexBuffer, *mesh.normalBuffer, *mesh.texCoordBuffer, *mesh.vertexBuffer);
}

// For memory storage: keeps the shape in memory and makes no GL call; false for buffers, which
// the mesh then creates and fills.
template<class Mesh>
bool keepInMemory(Mesh &mesh, MeshStorage storage)
{
    if (storage != MeshStorage::Memory)
        return false;
    mesh.memory = mesh.generate();
    mesh.indexCount = qint32(mesh.memory.indices.size());
    return true;
}

template<class Mesh>
void build(Mesh &mesh)
{
    mesh.indexCount = upload(mesh.generate(), *mesh.indexBuffer, *mesh.normalBuffer,
        *mesh.texCoordBuffer, *mesh.vertexBuffer);
}

template<class Mesh>
void draw(Mesh &mesh)
{
    if (!mesh.memory.indices.empty()) {
        drawMemory(mesh.memory);
        return;
    }
    draw(mesh.indexCount, *mesh.indexBuffer, *mesh.normalBuffer, *mesh.texCoordBuffer,
        *mesh.vertexBuffer);
}

template<class Mesh>
void destroy(Mesh &mesh)
{
    destroy(mesh.indexBuffer, mesh.normalBuffer, mesh.texCoordBuffer, mesh.vertexBuffer);
}

} // namespace MeshGl

// The matrix-stack sequences of the scene objects, shared by the two node and two segment
// classes.
namespace SceneGl {

template<class Node>
void drawNode(Node &node)
{
    glPushMatrix();
    glTranslated(node.x, node.y, node.z);
    glPushMatrix();
    glScaled(node.scale, node.scale, node.scale);
    node.mesh->draw();
    glPopMatrix();
    glPopMatrix();
}

template<class Segment>
void drawSegment(Segment &segment)
{
    glPushMatrix();
    glTranslated(segment.x, segment.y, segment.z);
    glPushMatrix();
    // A zero angle stores a zero axis, which the GL must never be asked to turn about.
    if (segment.angle != 0.0)
        glRotated(segment.angle, segment.ax, segment.ay, segment.az);
    glPushMatrix();
    glScaled(0.2, 0.2, 1.0);
    segment.mesh->draw();
    glPopMatrix();
    glPopMatrix();
    glPopMatrix();
}

} // namespace SceneGl
