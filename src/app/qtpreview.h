#pragma once

#include "view/qtpipe.h"

#include <memory>

class HostWindow;

// The saver inside the host's preview pane: a child of the host's window that fills it and ends
// the program once that window is gone. It ignores keys and clicks.
class QtPreview : public QtPipe
{
    Q_OBJECT
    Q_DISABLE_COPY(QtPreview)

public:
    explicit QtPreview(const QString &handleText, QWidget *parent = nullptr);
    ~QtPreview() override;

    // The host handle of a command line: a decimal number from 0 to 4294967295, else 0.
    static quintptr handleFromText(const QString &handleText);
    // Whether the handle names a window that a preview can be embedded in.
    static bool hostExists(const QString &handleText);

    quintptr host() const { return m_host; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool hostAlive() const;

    quintptr m_host;
    std::unique_ptr<HostWindow> m_platform;
};
