/*
 * Builds its shape from all six box faces, with no shift.
 */
#include "geometry/qvgeometrycube.h"

QvGeometryCube::QvGeometryCube(QObject *parent)
    : QObject(parent)
{
}

MeshData QvGeometryCube::generate() const
{
    return boxFaces(6, 0.0);
}
