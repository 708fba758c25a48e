#pragma once

#include <QSize>
#include <QtGlobal>

#include <memory>

// The host operations the preview needs, on the native windows of the platform. The host is the
// window whose handle the preview was given; the child is the preview's own native window.
class HostWindow
{
public:
    virtual ~HostWindow() = default;

    // Null where the platform offers no native windows to embed into.
    static std::unique_ptr<HostWindow> create();

    virtual void embed(quintptr child, quintptr host) = 0;
    // An invalid size when it cannot be read.
    virtual QSize clientSize(quintptr host) = 0;
    virtual bool exists(quintptr host) = 0;
};
