#pragma once

#include "view/pipeviews.h"

#include <QString>
#include <QWidget>

#include <memory>

class HostWindow;

// The saver inside the host's preview pane, around its pipe view: a child of the host's window
// that fills it, follows its size, and ends the program once that window is gone. It ignores keys
// and clicks.
//
// The host takes our window with it, behind the toolkit's back, at any moment. The host is asked
// at each of the view's frame ticks and once a second (a view that rests has no ticks), and by the
// view before each frame: the first to see it gone ends the program,
// and the view never touches the window again. A frame under way may still meet the window gone;
// on X11, where Mesa's GLX crashes on that, the view draws offscreen and puts each frame on the
// window as a picture (HostWindow::feedsPictures), which then costs an X error and no more.
class QtPreview : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPreview)

public:
    explicit QtPreview(const QString &handleText, QWidget *parent = nullptr);
    ~QtPreview() override;

    // A window handle of a command line: a decimal number from 0 to 4294967295, else 0.
    static quintptr handleFromText(const QString &handleText);

    quintptr host() const { return m_host; }
    // Whether the preview was placed in its host; one that was not must never be shown.
    bool embedded() const { return m_embedded; }
    PipeView *view() const { return m_view.view; }

protected:
    // Each of the view's frame ticks, as well as the preview's own.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // One question to the host: its size, which the preview takes; or that it is gone, which
    // ends the program.
    void followHost();
    bool hostAlive() const;
    // Whether the host is gone, asked of the host: one that went ends the program.
    bool endIfHostGone();

    quintptr m_host;
    bool m_embedded;
    std::unique_ptr<HostWindow> m_platform;
    PipeViewWidget m_view;
};
