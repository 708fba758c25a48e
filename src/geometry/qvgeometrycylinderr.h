#pragma once

#include "geometry/meshdata.h"

#include <QObject>

class QvGeometryCylinderR : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometryCylinderR)

public:
    explicit QvGeometryCylinderR(QObject *parent = nullptr);
    ~QvGeometryCylinderR() override;

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();
    // The shape as uploaded by build(); needs no GL.
    MeshData generate() const;

    qint32 indexCount;
    QScopedPointer<QOpenGLBuffer> indexBuffer;
    QScopedPointer<QOpenGLBuffer> normalBuffer;
    QScopedPointer<QOpenGLBuffer> texCoordBuffer;
    QScopedPointer<QOpenGLBuffer> vertexBuffer;
    MeshData memory; // the shape, where it is kept in memory instead of buffers

private:
    void build();
};
