#pragma once

#include "geometry/meshdata.h"

#include <QObject>

class QvGeometrySphere : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometrySphere)

public:
    explicit QvGeometrySphere(QObject *parent = nullptr);
    ~QvGeometrySphere() override;

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();
    // The shape as uploaded by build(); needs no GL.
    MeshData generate() const;

    double polarRange; // radians, from +Z
    double azimuthRange; // radians, from +X towards +Y
    quint32 divisions; // rows, and vertices per row

    qint32 indexCount;
    QScopedPointer<QOpenGLBuffer> indexBuffer;
    QScopedPointer<QOpenGLBuffer> normalBuffer;
    QScopedPointer<QOpenGLBuffer> texCoordBuffer;
    QScopedPointer<QOpenGLBuffer> vertexBuffer;
    MeshData memory; // the shape, where it is kept in memory instead of buffers

private:
    void build();
};
