/*
 * Holds the placement of one sphere: the setters store values that the next draw() reads.
 */
#pragma once

#include "geometry/meshdata.h"

#include <QObject>

class QvGeometrySphere;

class QvSphere : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvSphere)

public:
    QvSphere(QvGeometrySphere *mesh, QObject *parent = nullptr);

    void setPosition(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }
    void setScale(double s) { scale = s; }
    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometrySphere *mesh; // not owned
    // The mesh has radius 0.5, so 0.2 draws a sphere of radius 0.1.
    double scale;
    double x;
    double y;
    double z;
};
