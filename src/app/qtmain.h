#pragma once

#include "app/saverwindow.h"
#include "view/qtpipe.h"
#include "view/qtpipebasic.h"

// The full-screen saver window of one screen; any input ends the program.
class QtMain : public SaverWindow<QtPipe>
{
    Q_OBJECT
    Q_DISABLE_COPY(QtMain)

public:
    explicit QtMain(QWidget *parent = nullptr);
};

// The same on a driver that cannot run the full view, or with no OpenGL at all.
class QtMainBasic : public SaverWindow<QtPipeBasic>
{
    Q_OBJECT
    Q_DISABLE_COPY(QtMainBasic)

public:
    explicit QtMainBasic(QWindow *parent = nullptr);
};
