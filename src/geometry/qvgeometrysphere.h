#pragma once

#include "geometry/meshgl.h"

#include <QObject>

class QvGeometrySphere : public QObject, public MeshGl
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometrySphere)

public:
    explicit QvGeometrySphere(QObject *parent = nullptr);

    // The shape as the GL half uploads it; needs no GL.
    MeshData generate() const override;

    double polarRange; // radians, from +Z
    double azimuthRange; // radians, from +X towards +Y
    quint32 divisions; // rows, and vertices per row
};
