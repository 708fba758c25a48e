/*
 * Gives tests an offscreen OpenGL context to draw in, and ways to check the result as a picture or
 * as geometry. Call create() first and go on only if it returns true, since the other drawing
 * methods use the framebuffer object it makes. Feedback mode yields vertices instead of pixels,
 * which Bounds and fuzzyEqual then help compare.
 */
#pragma once

#include "pixels.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QScopedPointer>
#include <QVector3D>
#include <QtTest>

#include <functional>
#include <vector>

// A real GL context on the test's display, drawing into a framebuffer object.
class GlFixture
{
public:
    bool create(const QSize &size = QSize(128, 128))
    {
        m_size = size;
        if (!m_context.create())
            return false;
        // The surface takes the format the context really got, as the two must be compatible to be
        // made current.
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_context.makeCurrent(&m_surface))
            return false;
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        m_fbo.reset(new QOpenGLFramebufferObject(size, format));
        m_fbo->bind();
        glViewport(0, 0, size.width(), size.height());
        return true;
    }

    ~GlFixture()
    {
        // GL objects can be freed only while their context is current.
        if (m_context.makeCurrent(&m_surface))
            m_fbo.reset();
    }

    // Current again, drawing into the framebuffer object, after something made it not current.
    bool makeCurrent()
    {
        if (!m_context.makeCurrent(&m_surface))
            return false;
        m_fbo->bind();
        glViewport(0, 0, m_size.width(), m_size.height());
        return true;
    }

    QOpenGLContext &context() { return m_context; }
    QImage image() const { return m_fbo->toImage(); }

    // Draws in feedback mode under an orthographic view in which window coordinates map back to
    // model coordinates, and returns every vertex of every polygon that reached the rasteriser.
    std::vector<QVector3D> feedback(const std::function<void()> &draw)
    {
        std::vector<GLfloat> buffer(4 << 20);
        // Back faces must be reported too. Culling stays off and both matrices stay changed
        // afterwards; only the viewport is put back.
        glDisable(GL_CULL_FACE);
        glViewport(0, 0, 20, 20);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // On the 20 by 20 viewport, x and y are shifted by 10 and depth is 0.5 - z / 20. Model
        // point (3, -2, 5) arrives as (13, 8, 0.25) and is turned back below.
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // The number of floats written, or negative when the buffer overflowed, which skips the
        // loop and returns no vertices.
        const GLint count = glRenderMode(GL_RENDER);
        glViewport(0, 0, m_size.width(), m_size.height());

        std::vector<QVector3D> vertices;
        for (GLint p = 0; p < count;) {
            const GLint token = GLint(buffer[size_t(p++)]);
            if (token == GL_POLYGON_TOKEN) {
                const int n = int(buffer[size_t(p++)]);
                for (int v = 0; v < n; ++v, p += 3)
                    vertices.emplace_back(buffer[size_t(p)] - 10.0f, buffer[size_t(p + 1)] - 10.0f,
                        10.0f - 20.0f * buffer[size_t(p + 2)]);
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                p += 1;
            } else {
                // The length of what follows is not known here, so reading stops with the vertices
                // found so far.
                qWarning("unexpected feedback token %d", token);
                break;
            }
        }
        return vertices;
    }

private:
    QSize m_size;
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    QScopedPointer<QOpenGLFramebufferObject> m_fbo;
};

struct Bounds
{
    // Inside out at first, so the first point sets both corners; without points, min stays above
    // max.
    QVector3D min { 1e9f, 1e9f, 1e9f };
    QVector3D max { -1e9f, -1e9f, -1e9f };

    explicit Bounds(const std::vector<QVector3D> &points)
    {
        for (const QVector3D &p : points) {
            for (int a = 0; a < 3; ++a) {
                min[a] = std::min(min[a], p[a]);
                max[a] = std::max(max[a], p[a]);
            }
        }
    }
};

inline bool fuzzyEqual(const QVector3D &a, const QVector3D &b, float tolerance = 1e-3f)
{
    return (a - b).length() <= tolerance;
}

inline bool isBuffer(GLuint name)
{
    return QOpenGLContext::currentContext()->functions()->glIsBuffer(name);
}
