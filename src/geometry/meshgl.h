#pragma once

#include "geometry/meshdata.h"

#include <QOpenGLBuffer>
#include <QScopedPointer>
#include <QtGlobal>

// The GL half that the four meshes share: the shape's four buffer objects and its index count, or
// the shape kept in the program's memory for a driver without buffers, and the client-array calls
// that draw either. A mesh gives its shape (generate), which makes no GL call.
class MeshGl
{
    Q_DISABLE_COPY(MeshGl)

public:
    virtual ~MeshGl();

    // With a context current: the buffers created and filled. For memory storage, the shape kept
    // in memory, and no GL call.
    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();
    // The shape as build() uploads it.
    virtual MeshData generate() const = 0;

    // Draws a shape from the program's memory, by the same calls as from buffers.
    static void drawMemory(const MeshData &memory);

    qint32 indexCount;
    QScopedPointer<QOpenGLBuffer> indexBuffer;
    QScopedPointer<QOpenGLBuffer> normalBuffer;
    QScopedPointer<QOpenGLBuffer> texCoordBuffer;
    QScopedPointer<QOpenGLBuffer> vertexBuffer;
    MeshData memory; // the shape, where it is kept in memory instead of buffers

protected:
    MeshGl();

private:
    void build();
};
