/*
 * Builds a sphere of radius 0.5 as a grid of n rows from +Z downwards, with n vertices in each,
 * then joins neighbouring rows with two triangles per grid cell. With 25 divisions that makes 625
 * vertices and 3456 indices.
 */
#include "geometry/qvgeometrysphere.h"

#include <cmath>

QvGeometrySphere::QvGeometrySphere(QObject *parent)
    : QObject(parent)
    , polarRange(3.141592653589793)
    , azimuthRange(6.283185307179586)
    , divisions(25)
{
}

MeshData QvGeometrySphere::generate() const
{
    // Must be at least 2, since n - 1 divides both angles and the texture coordinates.
    const quint32 n = divisions;
    MeshData data;
    data.normals.reserve(3 * n * n);
    data.positions.reserve(3 * n * n);
    data.texCoords.reserve(2 * n * n);
    for (quint32 j = 0; j < n; ++j) {
        const double theta = double(j) * polarRange / double(n - 1);
        const double z = 0.5 * std::cos(theta);
        const double rho = 0.5 * std::sin(theta);
        for (quint32 i = 0; i < n; ++i) {
            // Over a full turn the last vertex lands on the first but keeps its own texture
            // coordinate, 1 instead of 0, so the texture closes without running backwards.
            const double phi = double(i) * azimuthRange / double(n - 1);
            const double x = rho * std::cos(phi);
            const double y = rho * std::sin(phi);
            // Taken from all three coordinates, so it stays 0.5 at the poles, where rho vanishes.
            const double length = std::sqrt(x * x + y * y + z * z);
            data.normals.insert(data.normals.end(), { x / length, y / length, z / length });
            data.positions.insert(data.positions.end(), { x, y, z });
            data.texCoords.insert(
                data.texCoords.end(), { double(i) / double(n - 1), double(j) / double(n - 1) });
        }
    }
    data.indices.reserve(6 * (n - 1) * (n - 1));
    for (quint32 j = 1; j < n; ++j) {
        for (quint32 i = 0; i + 1 < n; ++i) {
            const quint32 lower = j * n + i;
            const quint32 upper = (j - 1) * n + i;
            // Counter-clockwise seen from outside; in the first row the upper pair coincides at
            // the pole, so the second triangle has no area.
            data.indices.insert(
                data.indices.end(), { lower, lower + 1, upper + 1, lower, upper + 1, upper });
        }
    }
    return data;
}
