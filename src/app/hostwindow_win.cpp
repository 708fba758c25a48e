#include "app/hostwindow.h"

#include <QWidget>

#include <windows.h>

namespace {

HWND hwnd(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

class Win32HostWindow : public HostWindow
{
public:
    void embed(quintptr child, quintptr host) override { SetParent(hwnd(child), hwnd(host)); }

    QSize clientSize(quintptr host) override
    {
        RECT rect;
        if (!GetClientRect(hwnd(host), &rect))
            return QSize();
        return QSize(rect.right, rect.bottom);
    }

    bool exists(quintptr host) override { return IsWindow(hwnd(host)) != 0; }

    QRect frameGeometry(quintptr host) override
    {
        RECT rect;
        if (!GetWindowRect(hwnd(host), &rect))
            return QRect();
        return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    }

    void showOwned(QWidget *window, quintptr host) override
    {
        window->show();
        // After showing: the toolkit resets the owner of a window it shows to one of its own.
        SetWindowLongPtrW(hwnd(window->winId()), GWLP_HWNDPARENT, LONG_PTR(host));
        EnableWindow(hwnd(host), FALSE);
    }

    void releaseOwned(quintptr host) override
    {
        EnableWindow(hwnd(host), TRUE);
        // The dialog is already hidden, while the host could not take the activation.
        SetForegroundWindow(hwnd(host));
    }
};

} // namespace

std::unique_ptr<HostWindow> HostWindow::create()
{
    return std::make_unique<Win32HostWindow>();
}
