#pragma once

#include "view/glsupport.h"

#include <QRect>
#include <QWidget>
#include <QWindow>

#include <type_traits>

// The way a view draws, chosen once for every mode from what the driver offers (GlSupport): the
// full view is a widget (QtPipe), the basic one a window of its own (QtPipeBasic), so a mode's
// window comes in the two forms. Work is called with a null pointer of the form to build: Full's
// where the driver runs the full view, else Basic's.
template<class Full, class Basic, class Work>
decltype(auto) onDrawingWay(Work &&work)
{
    if (GlSupport::path() == GlSupport::Full)
        return work(static_cast<Full *>(nullptr));
    return work(static_cast<Basic *>(nullptr));
}

template<class View>
constexpr bool isWidget = std::is_base_of<QWidget, View>::value;

template<class View>
using ParentOf = std::conditional_t<isWidget<View>, QWidget, QWindow>;

// What the toolkit does to a top-level window of either form, under one name each.
namespace TopLevel {

// The native window, made where it is not yet.
QWindow *nativeWindow(QObject *window);
Qt::WindowFlags flags(QObject *window);
void setFlags(QObject *window, Qt::WindowFlags flags);
void setGeometry(QObject *window, const QRect &geometry);
void setFullScreen(QObject *window, bool fullScreen);
void show(QObject *window);
// Full screen, asking the system for the focus.
void showFullScreen(QObject *window);

} // namespace TopLevel
