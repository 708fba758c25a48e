#pragma once

#include <QElapsedTimer>
#include <QtTest>

// Waits for the condition, by the clock: looking takes time of its own. Unlike the toolkit's
// QTRY_ macros, which look once more after the condition held, the condition is judged on the look
// that met it: a second look at a picture may come just after a run ended and cleared the screen.
template<typename Condition>
bool within(int milliseconds, Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QTest::qWait(100);
    }
    return true;
}
