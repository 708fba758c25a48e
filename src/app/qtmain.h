#pragma once

#include "view/qtpipe.h"

// The full-screen saver window of one screen; any input ends the program.
class QtMain : public QtPipe
{
    Q_OBJECT
    Q_DISABLE_COPY(QtMain)

public:
    explicit QtMain(QWidget *parent = nullptr);

    int moveCount() const { return m_moveCount; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_moveCount;
};
