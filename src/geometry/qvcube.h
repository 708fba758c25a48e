/*
 * Holds the placement of one cube: the setters store values that the next draw() reads.
 */
#pragma once

#include "geometry/meshdata.h"

#include <QObject>

class QvGeometryCube;

class QvCube : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvCube)

public:
    QvCube(QvGeometryCube *mesh, QObject *parent = nullptr);

    void setPosition(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }
    void setScale(double s) { scale = s; }
    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometryCube *mesh; // not owned
    // One factor for the three axes: 0.2 draws the unit box 0.2 wide.
    double scale;
    double x;
    double y;
    double z;
};
