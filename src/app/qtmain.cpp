/*
 * Passes each window's parent to the saver template of its view.
 */
#include "app/qtmain.h"

QtMain::QtMain(QWidget *parent)
    : SaverWindow<QtPipe>(parent)
{
}

QtMainBasic::QtMainBasic(QWindow *parent)
    : SaverWindow<QtPipeBasic>(parent)
{
}
