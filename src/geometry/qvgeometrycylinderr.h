#pragma once

#include "geometry/meshgl.h"

#include <QObject>

class QvGeometryCylinderR : public QObject, public MeshGl
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometryCylinderR)

public:
    explicit QvGeometryCylinderR(QObject *parent = nullptr);

    // The shape as the GL half uploads it; needs no GL.
    MeshData generate() const override;
};
