#pragma once

#include "view/drawingway.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// The full-screen saver window of one screen, on a pipe view of either kind: the full view's widget
// (QtMain) or the basic view's window (QtMainBasic). The pointer is hidden over it, and any input
// ends the program.
template<class View>
class SaverWindow : public View
{
public:
    explicit SaverWindow(ParentOf<View> *parent = nullptr)
        : View(parent)
        , m_moveCount(0)
    {
        this->setCursor(Qt::BlankCursor);
        // A window hears every move; a widget, only those made with a button held, unless asked.
        if constexpr (isWidget<View>)
            this->setAttribute(Qt::WA_MouseTracking);
    }

    int moveCount() const { return m_moveCount; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        View::mousePressEvent(event);
        QCoreApplication::quit();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        View::mouseMoveEvent(event);
        // Eleven moves are tolerated so that a nudged desk does not end the saver.
        const int n = m_moveCount;
        m_moveCount = n + 1;
        if (n > 10)
            QCoreApplication::quit();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        View::keyPressEvent(event);
        QCoreApplication::quit();
    }

private:
    int m_moveCount;
};
