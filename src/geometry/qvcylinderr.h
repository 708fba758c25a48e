/*
 * Places a borrowed mesh as a segment, by position and rotation; the mesh must stay alive for as
 * long as this draws.
 */
#pragma once

#include "geometry/sceneobject.h"

#include <QObject>

class QvGeometryCylinderR;

class QvCylinderR : public QObject, public SegmentPlacement
{
    Q_OBJECT
    Q_DISABLE_COPY(QvCylinderR)

public:
    QvCylinderR(QvGeometryCylinderR *mesh, QObject *parent = nullptr);

    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometryCylinderR *mesh; // not owned
};
