/*
 * Decides how views draw by asking a throwaway OpenGL context for its version and extensions.
 * probe() stores the answer in one variable for the whole program, and path() reads it back.
 */
#include "view/glsupport.h"

#include <QList>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cctype>

namespace {

GlSupport::Path chosen = GlSupport::Full;

} // namespace

GlSupport::Path GlSupport::pathFor(const QByteArray &version, const QByteArray &extensions)
{
    // "major.minor", then whatever the vendor adds.
    int digits = 0;
    while (digits < version.size() && std::isdigit(static_cast<unsigned char>(version[digits])))
        ++digits;
    if (digits == 0 || digits + 1 >= version.size() || version[digits] != '.'
        || !std::isdigit(static_cast<unsigned char>(version[digits + 1])))
        return Basic;
    // "3.0" is enough by itself, "2.1" also needs a framebuffer extension, and "1.4" stays Basic
    // even with one. Extensions are compared as whole names, so a longer name that merely contains
    // one does not count.
    const int major = version.left(digits).toInt();
    const QList<QByteArray> names = extensions.split(' ');
    const bool framebuffers = major >= 3 || names.contains("GL_ARB_framebuffer_object")
        || names.contains("GL_EXT_framebuffer_object");
    return major >= 2 && framebuffers ? Full : Basic;
}

GlSupport::Path GlSupport::probe()
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    // Set before anything can fail, so each early return leaves None as the stored answer.
    chosen = None;
    if (!context.create())
        return chosen;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return chosen;
    QOpenGLFunctions *gl = context.functions();
    const auto text = [gl](GLenum name) {
        // A null string from the driver becomes an empty array, which pathFor() answers with
        // Basic.
        return QByteArray(reinterpret_cast<const char *>(gl->glGetString(name)));
    };
    chosen = pathFor(text(GL_VERSION), text(GL_EXTENSIONS));
    context.doneCurrent();
    return chosen;
}

GlSupport::Path GlSupport::path()
{
    return chosen;
}
