#include "app/hostwindow.h"

#include <windows.h>

namespace {

class Win32HostWindow : public HostWindow
{
public:
    void embed(quintptr child, quintptr host) override
    {
        SetParent(reinterpret_cast<HWND>(child), reinterpret_cast<HWND>(host));
    }

    QSize clientSize(quintptr host) override
    {
        RECT rect;
        if (!GetClientRect(reinterpret_cast<HWND>(host), &rect))
            return QSize();
        return QSize(rect.right, rect.bottom);
    }

    bool exists(quintptr host) override { return IsWindow(reinterpret_cast<HWND>(host)) != 0; }
};

} // namespace

std::unique_ptr<HostWindow> HostWindow::create()
{
    return std::make_unique<Win32HostWindow>();
}
