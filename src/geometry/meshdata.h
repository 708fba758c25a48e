#pragma once

#include <QtGlobal>

#include <vector>

// A mesh's CPU-side contents, before upload: three doubles per position and normal, two per
// texture coordinate, three indices per counter-clockwise triangle.
struct MeshData
{
    std::vector<double> normals;
    std::vector<double> positions;
    std::vector<double> texCoords;
    std::vector<quint32> indices;

    int vertexCount() const { return int(positions.size() / 3); }
};

// Where a mesh's data lives once initialised: in GL buffer objects, or, for a driver that has none
// (OpenGL 1.1), in the program's memory, from which the same client-array calls draw it.
enum class MeshStorage { Buffers, Memory };

// Flat faces of the unit box centred on the origin, in the order -X, +X, -Y, +Y, -Z, +Z, four
// vertices each, moved by zOffset along Z. The cube takes all six, the square tube the first four.
MeshData boxFaces(int faceCount, double zOffset);
