/*
 * Makes the faces of a unit box as plain arrays and draws such arrays with the fixed-function GL.
 * A mesh takes one of two paths: through four buffers, with createBuffers(), createNames(),
 * upload(), draw() and destroy() called in that order, or straight from memory with drawMemory().
 * The caller owns the buffers and keeps the index count that upload() returns for draw(). The GL
 * calls need a current context.
 */
#include "geometry/meshdata.h"

#include <QOpenGLContext>
#include <qopengl.h>

// Faces come in the order -x, +x, -y, +y, -z, +z, so a count of 4 leaves both z ends open. The
// count must not exceed 6: face 6 would have axis 3, past the three coordinates. Corners are not
// shared between faces, since each face has its own normal; six faces give 24 vertices and 36
// indices.
MeshData boxFaces(int faceCount, double zOffset)
{
    // The two orders differ so that the same six indices run counter-clockwise seen from outside
    // on either side of the box.
    static const double corners[2][4][2]
        = { { { -0.5, -0.5 }, { -0.5, 0.5 }, { 0.5, -0.5 }, { 0.5, 0.5 } }, // negative face
              { { -0.5, -0.5 }, { 0.5, -0.5 }, { -0.5, 0.5 }, { 0.5, 0.5 } } }; // positive face
    static const double texCoords[4][2] = { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } };

    MeshData data;
    for (int f = 0; f < faceCount; ++f) {
        // Face 3 has axis 1 (y) and is positive; b is then 2 (z) and c is 0 (x).
        const int a = f / 2; // the face's axis; b and c follow it cyclically
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        const bool positive = f % 2 == 1;
        for (int v = 0; v < 4; ++v) {
            double position[3];
            double normal[3] = { 0, 0, 0 };
            position[a] = positive ? 0.5 : -0.5;
            position[b] = corners[positive][v][0];
            position[c] = corners[positive][v][1];
            // Added once all three coordinates are set, whichever axis the face has: an offset of
            // 0.5 makes the box run from z 0 to 1.
            position[2] += zOffset;
            normal[a] = positive ? 1.0 : -1.0;
            data.positions.insert(data.positions.end(), position, position + 3);
            data.normals.insert(data.normals.end(), normal, normal + 3);
            data.texCoords.insert(data.texCoords.end(), texCoords[v], texCoords[v] + 2);
        }
        // Face 1 starts at vertex 4 and gets the triangles 4, 5, 6 and 6, 5, 7.
        const quint32 first = quint32(4 * f);
        for (quint32 i : { 0u, 1u, 2u, 2u, 1u, 3u })
            data.indices.push_back(first + i);
    }
    return data;
}

namespace MeshGl {

void createBuffers(QScopedPointer<QOpenGLBuffer> &index, QScopedPointer<QOpenGLBuffer> &normal,
    QScopedPointer<QOpenGLBuffer> &texCoord, QScopedPointer<QOpenGLBuffer> &vertex)
{
    // Only the wrappers are made here, with no GL names yet; createNames() asks the context for
    // those.
    index.reset(new QOpenGLBuffer(QOpenGLBuffer::IndexBuffer));
    index->setUsagePattern(QOpenGLBuffer::StaticDraw);
    normal.reset(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer));
    normal->setUsagePattern(QOpenGLBuffer::StaticDraw);
    texCoord.reset(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer));
    texCoord->setUsagePattern(QOpenGLBuffer::StaticDraw);
    vertex.reset(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer));
    vertex->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

void createNames(
    QOpenGLBuffer &index, QOpenGLBuffer &normal, QOpenGLBuffer &texCoord, QOpenGLBuffer &vertex)
{
    index.create();
    normal.create();
    texCoord.create();
    vertex.create();
}

template<class T>
static void fill(QOpenGLBuffer &buffer, const std::vector<T> &values)
{
    if (!buffer.bind())
        return;
    // allocate() takes bytes and copies the values, so the mesh may be dropped after the upload.
    buffer.allocate(values.data(), int(values.size() * sizeof(T)));
    buffer.release();
}

int upload(const MeshData &data, QOpenGLBuffer &index, QOpenGLBuffer &normal,
    QOpenGLBuffer &texCoord, QOpenGLBuffer &vertex)
{
    fill(normal, data.normals);
    fill(vertex, data.positions);
    fill(texCoord, data.texCoords);
    fill(index, data.indices);
    return int(data.indices.size());
}

void draw(int indexCount, QOpenGLBuffer &index, QOpenGLBuffer &normal, QOpenGLBuffer &texCoord,
    QOpenGLBuffer &vertex)
{
    // Without buffer names the pointer calls below would make the GL read client memory.
    if (indexCount <= 0 || !QOpenGLContext::currentContext() || !index.isCreated()
        || !normal.isCreated() || !texCoord.isCreated() || !vertex.isCreated())
        return;

    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);

    // Each pointer call records the buffer bound at that moment, so release right after it.
    if (normal.bind()) {
        glNormalPointer(GL_DOUBLE, 0, nullptr);
        normal.release();
        if (vertex.bind()) {
            glVertexPointer(3, GL_DOUBLE, 0, nullptr);
            vertex.release();
            if (texCoord.bind()) {
                glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
                texCoord.release();
                if (index.bind()) {
                    // The null pointer is an offset of zero into the bound index buffer, which
                    // must stay bound until the draw is done.
                    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
                    index.release();
                }
            }
        }
    }

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void drawMemory(const MeshData &memory)
{
    if (memory.indices.empty() || !QOpenGLContext::currentContext())
        return;
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // These are client addresses, so no vertex buffer may be bound: the GL would take them as
    // offsets into it.
    glNormalPointer(GL_DOUBLE, 0, memory.normals.data());
    glVertexPointer(3, GL_DOUBLE, 0, memory.positions.data());
    glTexCoordPointer(2, GL_DOUBLE, 0, memory.texCoords.data());
    glDrawElements(
        GL_TRIANGLES, GLsizei(memory.indices.size()), GL_UNSIGNED_INT, memory.indices.data());
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void destroy(QScopedPointer<QOpenGLBuffer> &index, QScopedPointer<QOpenGLBuffer> &normal,
    QScopedPointer<QOpenGLBuffer> &texCoord, QScopedPointer<QOpenGLBuffer> &vertex)
{
    // The pointers must not be null, so createBuffers() has to have run. The GL names go first,
    // while the wrappers still exist.
    index->destroy();
    normal->destroy();
    texCoord->destroy();
    vertex->destroy();
    vertex.reset();
    texCoord.reset();
    normal.reset();
    index.reset();
}

} // namespace MeshGl
