#pragma once

#include <QByteArray>

// What the system's OpenGL can do, asked once before any view exists, and the way the views draw
// that follows from it. The full way, a multisampled OpenGL widget with the meshes in buffer
// objects, needs what the toolkit's widget needs besides buffer objects: framebuffer objects, and
// the shaders it puts the widget on the screen with (OpenGL 2.0). Any other driver, down to
// OpenGL 1.1, gets the basic way, straight into a window from the program's memory; a system on
// which no context can be made at all gets none.
class GlSupport
{
public:
    enum Path { Full, Basic, None };

    // From a context's version and extension strings, as glGetString gives them.
    static Path pathFor(const QByteArray &version, const QByteArray &extensions);
    // Makes a context on an offscreen surface, asks it, and keeps the answer for path().
    static Path probe();
    // What probe() found; the full way where nothing has asked.
    static Path path();
};
