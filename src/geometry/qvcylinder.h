/*
 * Holds the placement of one round segment, whose position and rotation take effect at the next
 * draw().
 */
#pragma once

#include "geometry/meshdata.h"

#include <QObject>

class QvGeometryCylinder;

class QvCylinder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QvCylinder)

public:
    QvCylinder(QvGeometryCylinder *mesh, QObject *parent = nullptr);

    void setPosition(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }
    // At 0 degrees drawing skips the turn, so the axis may be zero; at another angle it must not
    // be.
    void setRotation(double degrees, double axisX, double axisY, double axisZ)
    {
        angle = degrees;
        ax = axisX;
        ay = axisY;
        az = axisZ;
    }
    void initialize(MeshStorage storage = MeshStorage::Buffers);
    void draw();

    QvGeometryCylinder *mesh; // not owned
    double x;
    double y;
    double z;
    double angle; // degrees
    double ax;
    double ay;
    double az;
};
