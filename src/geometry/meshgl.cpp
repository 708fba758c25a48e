/*
 * Keeps a mesh ready for drawing with fixed-function client arrays, either in four GL buffers or
 * in program memory. initialize() settles which: it takes the mesh from generate() and uploads it
 * through build(), or keeps it in memory. draw() then follows the memory path if that holds
 * indices, and the buffer path otherwise. initialize() has to come first, since until then there
 * is nothing to draw.
 */
#include "geometry/meshgl.h"

#include <QOpenGLContext>
#include <qopengl.h>

namespace {

template<class T>
void fill(QOpenGLBuffer &buffer, const std::vector<T> &values)
{
    // A buffer that was never created cannot be bound; it is then left without data, and the
    // caller is not told.
    if (!buffer.bind())
        return;
    buffer.allocate(values.data(), int(values.size() * sizeof(T)));
    buffer.release();
}

} // namespace

MeshGl::MeshGl()
    : indexCount(0)
    , indexBuffer(new QOpenGLBuffer(QOpenGLBuffer::IndexBuffer))
    , normalBuffer(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer))
    , texCoordBuffer(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer))
    , vertexBuffer(new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer))
{
    indexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    normalBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    texCoordBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    vertexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

MeshGl::~MeshGl()
{
    // For a mesh kept in memory no buffer was ever created, and destroy() then does nothing.
    indexBuffer->destroy();
    normalBuffer->destroy();
    texCoordBuffer->destroy();
    vertexBuffer->destroy();
    vertexBuffer.reset();
    texCoordBuffer.reset();
    normalBuffer.reset();
    indexBuffer.reset();
}

void MeshGl::initialize(MeshStorage storage)
{
    // Returns before any buffer call, as the driver may have no buffer objects.
    if (storage == MeshStorage::Memory) {
        memory = generate();
        indexCount = qint32(memory.indices.size());
        return;
    }
    // Creating the buffers needs a current GL context, and must precede build(), whose uploads
    // would otherwise be skipped.
    indexBuffer->create();
    normalBuffer->create();
    texCoordBuffer->create();
    vertexBuffer->create();
    build();
}

void MeshGl::build()
{
    const MeshData data = generate();
    fill(*normalBuffer, data.normals);
    fill(*vertexBuffer, data.positions);
    fill(*texCoordBuffer, data.texCoords);
    fill(*indexBuffer, data.indices);
    // Set even if an upload was skipped, so a positive count alone does not prove that the buffers
    // exist; draw() checks them as well.
    indexCount = qint32(data.indices.size());
}

void MeshGl::draw()
{
    if (!memory.indices.empty()) {
        drawMemory(memory);
        return;
    }
    // Without buffer names the pointer calls below would make the GL read client memory.
    if (indexCount <= 0 || !QOpenGLContext::currentContext() || !indexBuffer->isCreated()
        || !normalBuffer->isCreated() || !texCoordBuffer->isCreated() || !vertexBuffer->isCreated())
        return;

    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);

    // Each pointer call records the buffer bound at that moment, so release right after it.
    if (normalBuffer->bind()) {
        // With a buffer bound, the null pointer means offset 0 in it; stride 0 means tightly
        // packed values.
        glNormalPointer(GL_DOUBLE, 0, nullptr);
        normalBuffer->release();
        if (vertexBuffer->bind()) {
            glVertexPointer(3, GL_DOUBLE, 0, nullptr);
            vertexBuffer->release();
            if (texCoordBuffer->bind()) {
                glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
                texCoordBuffer->release();
                // Unlike the arrays above, the indices are read from whichever buffer is bound
                // during the draw call, so this one is released only afterwards. If any bind
                // fails, nothing is drawn, but the client states are still switched off below.
                if (indexBuffer->bind()) {
                    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
                    indexBuffer->release();
                }
            }
        }
    }

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void MeshGl::drawMemory(const MeshData &memory)
{
    if (memory.indices.empty() || !QOpenGLContext::currentContext())
        return;
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // These are real addresses, which GL takes as such only while no array buffer is bound. It
    // reads them during glDrawElements, so the vectors must stay unchanged until that returns.
    glNormalPointer(GL_DOUBLE, 0, memory.normals.data());
    glVertexPointer(3, GL_DOUBLE, 0, memory.positions.data());
    glTexCoordPointer(2, GL_DOUBLE, 0, memory.texCoords.data());
    glDrawElements(
        GL_TRIANGLES, GLsizei(memory.indices.size()), GL_UNSIGNED_INT, memory.indices.data());
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
