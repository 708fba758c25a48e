#pragma once

#include <qopengl.h>

// The thirty lit materials that a pipe's colour index selects.
class QvMaterial
{
public:
    struct Row
    {
        GLfloat ambient[4];
        GLfloat diffuse[4];
        GLfloat specular[4];
        GLfloat shininess; // specular exponent, 0 to 128
    };
    static constexpr int rowCount = 30;

    // Every index outside 0 to rowCount - 2 selects the last row.
    static const Row &row(int colour);
    void apply(int colour) const;
};
