/*
 * Pairs a borrowed mesh with a cell position and a rotation; initialize has to come before the
 * first draw.
 */
#pragma once

#include "geometry/sceneobject.h"

#include <QObject>

class QvGeometryCylinder;

class QvCylinder : public QObject, public SegmentPlacement
{
    Q_OBJECT
    Q_DISABLE_COPY(QvCylinder)

public:
    QvCylinder(QvGeometryCylinder *mesh, QObject *parent = nullptr);

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometryCylinder *mesh; // not owned
};
