/*
 * Provides the six-faced box mesh, kept either in GL buffers or in memory as initialize() is told.
 */
#include "geometry/qvgeometrycube.h"

QvGeometryCube::QvGeometryCube(QObject *parent)
    : QObject(parent)
{
    MeshGl::construct(*this);
}

QvGeometryCube::~QvGeometryCube()
{
    MeshGl::destroy(*this);
}

void QvGeometryCube::initialize(MeshStorage storage)
{
    if (MeshGl::keepInMemory(*this, storage))
        return;
    MeshGl::createNames(*this);
    build();
}

void QvGeometryCube::build()
{
    MeshGl::build(*this);
}

void QvGeometryCube::draw()
{
    MeshGl::draw(*this);
}

MeshData QvGeometryCube::generate() const
{
    // Six faces of four vertices make 24, so neighbouring faces share none.
    return boxFaces(6, 0.0);
}
