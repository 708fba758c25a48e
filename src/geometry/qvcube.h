/*
 * Pairs a borrowed mesh with a cell position and a scale; the mesh must outlive every initialize
 * and draw.
 */
#pragma once

#include "geometry/sceneobject.h"

#include <QObject>

class QvGeometryCube;

class QvCube : public QObject, public NodePlacement
{
    Q_OBJECT
    Q_DISABLE_COPY(QvCube)

public:
    QvCube(QvGeometryCube *mesh, QObject *parent = nullptr);

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometryCube *mesh; // not owned
};
