#include "app/qtmain.h"

#include <QCoreApplication>

QtMain::QtMain(QWidget *parent)
    : QtPipe(parent)
    , m_moveCount(0)
{
    setCursor(Qt::BlankCursor);
    setAttribute(Qt::WA_MouseTracking);
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QtPipe::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QtPipe::mouseMoveEvent(event);
    // Eleven moves are tolerated so that a nudged desk does not end the saver.
    const int n = m_moveCount;
    m_moveCount = n + 1;
    if (n > 10)
        QCoreApplication::quit();
}

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QtPipe::keyPressEvent(event);
    QCoreApplication::quit();
}
