/*
 * Pairs a borrowed mesh with a cell position and a scale; initialize must precede draw, and the
 * mesh must outlive both.
 */
#pragma once

#include "geometry/sceneobject.h"

#include <QObject>

class QvGeometrySphere;

class QvSphere : public QObject, public NodePlacement
{
    Q_OBJECT
    Q_DISABLE_COPY(QvSphere)

public:
    QvSphere(QvGeometrySphere *mesh, QObject *parent = nullptr);

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometrySphere *mesh; // not owned
};
