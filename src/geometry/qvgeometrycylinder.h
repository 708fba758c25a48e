#pragma once

#include "geometry/meshdata.h"

#include <QObject>

class QvGeometryCylinder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometryCylinder)

public:
    explicit QvGeometryCylinder(QObject *parent = nullptr);
    ~QvGeometryCylinder() override;

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();
    // The shape as uploaded by build(); needs no GL.
    MeshData generate() const;

    double azimuthRange; // radians around the axis
    quint32 divisions; // vertices per ring

    qint32 indexCount;
    QScopedPointer<QOpenGLBuffer> indexBuffer;
    QScopedPointer<QOpenGLBuffer> normalBuffer;
    QScopedPointer<QOpenGLBuffer> texCoordBuffer;
    QScopedPointer<QOpenGLBuffer> vertexBuffer;
    MeshData memory; // the shape, where it is kept in memory instead of buffers

private:
    void build();
};
