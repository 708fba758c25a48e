#pragma once

#include "geometry/meshdata.h"

#include <qopengl.h>

// Where the four scene objects draw their meshes, and the matrix-stack sequences that draw them: a
// node (the cube or the sphere) at a cell, scaled; a segment (the round or the square tube) from a
// cell, turned towards the next, its cross-section a fifth of a cell.

// A cell's position in the lattice, in cell units.
struct CellPosition
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    void setPosition(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }
};

struct NodePlacement : CellPosition
{
    double scale = 0.2;

    void setScale(double s) { scale = s; }
};

struct SegmentPlacement : CellPosition
{
    double angle = 0.0; // degrees
    double ax = 0.0;
    double ay = 0.0;
    double az = 0.0;

    void setRotation(double degrees, double axisX, double axisY, double axisZ)
    {
        angle = degrees;
        ax = axisX;
        ay = axisY;
        az = axisZ;
    }
};

// Indented between each push and its pop, so that the nesting shows.
// clang-format off
namespace SceneGl {

template<class Node>
void drawNode(Node &node)
{
    glPushMatrix();
        glTranslated(node.x, node.y, node.z);
        glPushMatrix();
            glScaled(node.scale, node.scale, node.scale);
            node.mesh->draw();
        glPopMatrix();
    glPopMatrix();
}

template<class Segment>
void drawSegment(Segment &segment)
{
    glPushMatrix();
        glTranslated(segment.x, segment.y, segment.z);
        glPushMatrix();
            // A zero angle stores a zero axis, which the GL must never be asked to turn about.
            if (segment.angle != 0.0)
                glRotated(segment.angle, segment.ax, segment.ay, segment.az);
            glPushMatrix();
                glScaled(0.2, 0.2, 1.0);
                segment.mesh->draw();
            glPopMatrix();
        glPopMatrix();
    glPopMatrix();
}

} // namespace SceneGl
// clang-format on
