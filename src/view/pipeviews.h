#pragma once

#include "view/qtpipebasic.h"

class PipeView;
class QObject;
class QWidget;

// A window's pipe view, in the form the driver allows (GlSupport, probed once at start): the full
// view's widget (QtPipe), or where the driver cannot run it the basic view's window (QtPipeBasic)
// in a container widget. Fed pictures (a preview's pane, which may go at any moment), the basic
// view's window on any driver, drawing as the full view does where the driver runs that. The one
// place that chooses the way to draw.
struct PipeViewWidget
{
    // What the window lays out, a child of it; or the top-level itself, where that is a widget.
    QWidget *widget = nullptr;
    PipeView *view = nullptr;
    // What the pointer and the keys over the view reach first: the full view's widget, or the
    // basic view's window.
    QObject *input = nullptr;
    QtPipeBasic *basic = nullptr; // the basic view, where that is it

    static PipeViewWidget make(QWidget *parent,
        QtPipeBasic::Presentation presentation = QtPipeBasic::Presentation::Window);
    // A view that is a top-level window itself, in either form: the full view's widget, or the
    // basic view's window (no widget then). Its owner deletes input.
    static PipeViewWidget makeTopLevel();
};
