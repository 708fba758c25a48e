/*
 * Builds an open tube of radius 0.5 from z = 0 to z = 1, as two rings of vertices joined by
 * triangles. With 25 divisions that makes 50 vertices, 24 strips and 144 indices.
 */
#include "geometry/qvgeometrycylinder.h"

#include <cmath>

QvGeometryCylinder::QvGeometryCylinder(QObject *parent)
    : QObject(parent)
    , azimuthRange(6.283185307179586)
    , divisions(25)
{
}

MeshData QvGeometryCylinder::generate() const
{
    // Must be at least 2, since n - 1 divides the angle and the texture coordinate.
    const quint32 n = divisions;
    MeshData data;
    for (quint32 r = 0; r < 2; ++r) {
        for (quint32 i = 0; i < n; ++i) {
            const double a = double(i) * azimuthRange / double(n - 1);
            const double x = 0.5 * std::cos(a);
            const double y = 0.5 * std::sin(a);
            const double rho = std::sqrt(x * x + y * y);
            data.normals.insert(data.normals.end(), { x / rho, y / rho, 0.0 });
            data.positions.insert(data.positions.end(), { x, y, double(r) });
            data.texCoords.insert(data.texCoords.end(), { double(i) / double(n - 1), double(r) });
        }
    }
    // Ring 0 holds indices 0 to n - 1 and ring 1 starts at n; both triangles run counter-clockwise
    // seen from outside.
    for (quint32 j = 1; j < n; ++j)
        data.indices.insert(data.indices.end(), { n + j - 1, j, n + j, n + j - 1, j - 1, j });
    return data;
}
