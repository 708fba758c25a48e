#pragma once

#include "view/pipeviews.h"

#include <QEvent>
#include <QObject>

class QScreen;
class QWindow;

// The full-screen saver window of one screen: its pipe view's own top-level window, in the form
// the driver allows (the full view's widget, or the basic view's window). The pointer is hidden
// over it, and any input ends the program: a key, a button, or the twelfth move (eleven are
// tolerated, so that a nudged desk does not end it).
//
// The basic view is not held in a container widget here as it is in the dialog: a window with an
// OpenGL child is drawn into by the child offscreen and copied, which under Wine never reaches the
// screen. So what the saver's windows do to it is said here once for either form.
class QtMain : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QtMain)

public:
    explicit QtMain(QObject *parent = nullptr);
    ~QtMain() override;

    PipeView *view() const { return m_view.view; }
    int moveCount() const { return m_moveCount; }

    // The native window, made where it is not yet.
    QWindow *nativeWindow() const;
    Qt::WindowFlags flags() const;
    void setFlags(Qt::WindowFlags flags);
    // On the screen's geometry, and on that screen.
    void placeOn(QScreen *screen);
    void setFullScreen(bool fullScreen);
    void show();
    // Full screen, asking the system for the focus.
    void showFullScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True where the input ends the program.
    bool ends(QEvent::Type type);

    PipeViewWidget m_view;
    int m_moveCount;
};
