#pragma once

#include "geometry/meshgl.h"

#include <QObject>

class QvGeometryCube : public QObject, public MeshGl
{
    Q_OBJECT
    Q_DISABLE_COPY(QvGeometryCube)

public:
    explicit QvGeometryCube(QObject *parent = nullptr);

    // The shape as the GL half uploads it; needs no GL.
    MeshData generate() const override;
};
