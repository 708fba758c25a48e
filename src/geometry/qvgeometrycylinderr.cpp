#include "geometry/qvgeometrycylinderr.h"

QvGeometryCylinderR::QvGeometryCylinderR(QObject *parent)
    : QObject(parent)
{
}

MeshData QvGeometryCylinderR::generate() const
{
    // The cube's four side faces, moved so the tube runs from z = 0 to z = 1.
    return boxFaces(4, 0.5);
}
