#pragma once

#include <QWidget>
#include <QWindow>

#include <type_traits>

// A pipe view is a widget (the full view, QtPipe) or a window (the basic view, QtPipeBasic): what
// the windows built on either need to know of which it is.
template<class View>
constexpr bool isWidget = std::is_base_of<QWidget, View>::value;

template<class View>
using ParentOf = std::conditional_t<isWidget<View>, QWidget, QWindow>;
