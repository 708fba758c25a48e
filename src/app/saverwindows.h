#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QSharedPointer>

#include <memory>

class Displays;
class QScreen;
class QtMain;

// The saver's windows, one full screen per screen for the whole run: a screen that appears gets a
// window of its own, one that goes takes its window along, and one that changes size or place has
// its window follow, so that no screen ever shows the desktop and no window is left where no
// screen is.
class SaverWindows : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(SaverWindows)

public:
    explicit SaverWindows(QObject *parent = nullptr);
    ~SaverWindows() override;

    // A window on every screen there is now, in the toolkit's order of screens, and from here on
    // on every screen that comes.
    void showOnAllScreens();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QtMain *windowOn(QScreen *screen) const;
    void addScreen(QScreen *screen);
    void removeScreen(QScreen *screen);

    QList<QPair<QScreen *, QSharedPointer<QtMain>>> m_windows;
    std::unique_ptr<Displays> m_displays;
    bool m_displaysOn = true;
};
