#pragma once

#include "view/qtpipe.h"

#include <memory>

class HostWindow;

// The saver inside the host's preview pane: a child of the host's window that fills it, follows
// its size, and ends the program once that window is gone. It ignores keys and clicks.
class QtPreview : public QtPipe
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

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool hostAlive() const;

    quintptr m_host;
    bool m_embedded;
    std::unique_ptr<HostWindow> m_platform;
};
