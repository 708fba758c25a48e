#pragma once

#include "geometry/meshgl.h"

#include <QObject>

class QvGeometryCylinder : public QObject, public MeshGl
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometryCylinder)

public:
    explicit QvGeometryCylinder(QObject *parent = nullptr);

    // The shape as the GL half uploads it; needs no GL.
    MeshData generate() const override;

    double azimuthRange; // radians around the axis
    quint32 divisions; // vertices per ring
};
