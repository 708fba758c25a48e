/*
 * Computes box faces from two small tables, turning one face pattern through the three axes rather
 * than listing each vertex.
 */
#include "geometry/meshdata.h"

// faceCount runs from 0, an empty mesh, to 6; a seventh face would have axis 3, past the end of
// position and normal.
MeshData boxFaces(int faceCount, double zOffset)
{
    // Vertices as (b, c) pairs. The middle two swap places between the signs, which keeps both
    // windings counter-clockwise seen from outside.
    static const double corners[2][4][2]
        = { { { -0.5, -0.5 }, { -0.5, 0.5 }, { 0.5, -0.5 }, { 0.5, 0.5 } }, // negative face
              { { -0.5, -0.5 }, { 0.5, -0.5 }, { -0.5, 0.5 }, { 0.5, 0.5 } } }; // positive face
    static const double texCoords[4][2] = { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } };

    MeshData data;
    for (int f = 0; f < faceCount; ++f) {
        // For f = 3, a = 1, b = 2 and c = 0: the +Y face, whose vertex 1 is (-0.5, 0.5, 0.5)
        // before the offset.
        const int a = f / 2; // the face's axis; b and c follow it cyclically
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        const bool positive = f % 2 == 1;
        for (int v = 0; v < 4; ++v) {
            double position[3];
            double normal[3] = { 0, 0, 0 };
            position[a] = positive ? 0.5 : -0.5;
            position[b] = corners[positive][v][0];
            position[c] = corners[positive][v][1];
            // Z is set as a, b or c depending on the face, so the shift waits until all three are
            // in.
            position[2] += zOffset;
            normal[a] = positive ? 1.0 : -1.0;
            data.positions.insert(data.positions.end(), position, position + 3);
            data.normals.insert(data.normals.end(), normal, normal + 3);
            data.texCoords.insert(data.texCoords.end(), texCoords[v], texCoords[v] + 2);
        }
        const quint32 first = quint32(4 * f);
        // Face 2 starts at vertex 8 and gives the triangles 8, 9, 10 and 10, 9, 11.
        for (quint32 i : { 0u, 1u, 2u, 2u, 1u, 3u })
            data.indices.push_back(first + i);
    }
    return data;
}
