/*
 * Both factories choose the drawing class once and return it through one struct, in which view and
 * input point at the same object.
 */
#include "view/pipeviews.h"

#include "view/glsupport.h"
#include "view/qtpipe.h"

#include <QWidget>

PipeViewWidget PipeViewWidget::make(QWidget *parent, QtPipeBasic::Presentation presentation)
{
    PipeViewWidget made;
    if (GlSupport::path() == GlSupport::Full && presentation == QtPipeBasic::Presentation::Window) {
        // basic stays null on this branch, since one widget fills the other three roles.
        QtPipe *full = new QtPipe(parent);
        made.widget = full;
        made.view = full;
        made.input = full;
        return made;
    }
    // Made without a parent because the container takes ownership of the window: deleting the
    // container, or the parent above it, deletes the view too.
    QtPipeBasic *basic = new QtPipeBasic(nullptr, presentation);
    made.widget = QWidget::createWindowContainer(basic, parent);
    // The view is looked at, not worked with: no Tab stop.
    made.widget->setFocusPolicy(Qt::NoFocus);
    made.view = basic;
    made.input = basic;
    made.basic = basic;
    return made;
}

PipeViewWidget PipeViewWidget::makeTopLevel()
{
    PipeViewWidget made;
    if (GlSupport::path() == GlSupport::Full) {
        QtPipe *full = new QtPipe(nullptr);
        made.widget = full;
        made.view = full;
        made.input = full;
        return made;
    }
    QtPipeBasic *basic = new QtPipeBasic(nullptr);
    made.view = basic;
    made.input = basic;
    made.basic = basic;
    return made;
}
