#pragma once

#include "geometry/meshdata.h"

#include <QElapsedTimer>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QOpenGLFunctions;
class QvGrid;

// What every pipe view is, whichever surface it draws on: the four settings, the rotation clock and
// the lattice, and the GL state, projection and light they are drawn under. The surface calls the
// three GL steps from its own initialisation, resize and paint, with its context current, and
// lends that context to a rebuild outside painting (withContext).
class PipeView
{
public:
    virtual ~PipeView();

    bool node() const { return m_node; }
    bool sectionR() const { return m_sectionR; }
    int pipe() const { return m_pipe; }
    bool rotateModel() const { return m_rotateModel; }

    void setNode(bool node);
    void setSectionR(bool sectionR);
    void setPipe(int pipe);
    void setRotateModel(bool rotateModel) { m_rotateModel = rotateModel; }

    // Writes the four settings, beside the program or in the user's own folder (SettingsLocation);
    // false, with the system's reason, when the file could not be written. path: the file tried.
    bool saveSettings(QString *reason = nullptr, QString *path = nullptr);

    // The settings file beside the program.
    QString iniPath() const { return m_iniPath; }
    QvGrid *grid() const { return m_grid.get(); }
    // Degrees the model is turned at the given time on the rotation clock.
    double rotationAngle(double milliseconds) const { return m_rotationRate * milliseconds; }
    double frameTime() const { return m_frameTime; }

    // An unseen view rests: it draws nothing, runs no timer and the animation stands still; seen
    // again it draws at once, its model turned as far as the rotation clock says. A view is
    // unseen while its window is not exposed or while the displays are off.
    void setDisplaysOn(bool on);
    bool resting() const { return !m_exposed || !m_displaysOn; }

    // 1.5 by 1 inch at the logical resolution, and twice that as the size a view would like.
    static QSize minimumSizeAt(int dpiX, int dpiY);
    static QSize sizeAt(int dpiX, int dpiY);

    // Whether the window drawn into went with a preview's host, behind the toolkit's back: no GL
    // may touch it from then on, not even to let the lattice go. Once gone, it stays gone.
    bool hostGone() const { return m_hostGone; }
    // Asks a preview's host whether it is still there (the check the preview gave), before the
    // view touches its window: a host that went ends the program, and the view is hostGone() from
    // then on. A view with no host answers hostGone().
    bool endIfHostGone();
    // The preview's check: true once its host is gone, the program then ending.
    void watchHost(std::function<bool()> gone) { m_hostCheck = std::move(gone); }

protected:
    // gridOwner: the lattice's toolkit parent; storage: where its meshes keep their data.
    PipeView(QObject *gridOwner, MeshStorage storage);

    // With the surface's context current: the GL state, a lattice, and the projection for the
    // view's size in its own (logical) pixels.
    void initializeScene(QOpenGLFunctions &gl, const QSize &size);
    // Viewport in device pixels; the projection follows the logical size's shape.
    void resizeScene(QOpenGLFunctions &gl, int width, int height, const QSize &size);
    void paintScene();
    // The lattice goes with the context current that its buffers belong to; for the destructor of
    // the surface, while it can still lend its context.
    void releaseScene();

    // From each show event of the surface: one more 50 ms frame timer, running unless the view
    // rests.
    void addFrameTimer();
    // From the surface, whenever the toolkit says whether its window can be seen.
    void setExposed(bool exposed);
    // A frame as soon as the event loop can draw one.
    virtual void requestFrame() = 0;

    // Runs the work with the surface's context current, and leaves the context as it found it;
    // nothing where the surface has no context yet (the first initialisation builds the lattice).
    virtual void withContext(const std::function<void()> &work) = 0;

private:
    void restOrWake();
    void loadSettings();
    void rebuildGrid();
    void rebuildGridOutsidePaint();
    void setupProjection(const QSize &size);

    QObject *m_gridOwner;
    MeshStorage m_storage;
    QString m_iniPath;
    double m_rotationRate; // degrees per millisecond
    bool m_node;
    bool m_rotateModel;
    bool m_sectionR;
    int m_pipe;
    double m_frameTime; // milliseconds since construction, at the start of the current paint
    QElapsedTimer m_clock;
    std::unique_ptr<QvGrid> m_grid;
    int m_frameTimers = 0; // one per show event
    QList<int> m_runningTimers;
    bool m_exposed = true;
    bool m_displaysOn = true;
    bool m_hostGone = false;
    std::function<bool()> m_hostCheck;
};
