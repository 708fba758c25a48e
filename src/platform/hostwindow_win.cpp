#include "platform/hostwindow.h"

#include <QWidget>

#include <windows.h>

namespace {

HWND hwnd(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

// Windows of another process: a handle of one of ours is no host.
bool foreign(quintptr handle)
{
    DWORD process = 0;
    return GetWindowThreadProcessId(hwnd(handle), &process) != 0
        && process != GetCurrentProcessId();
}

class Win32HostWindow : public HostWindow
{
public:
    // The toolkit's GL on a child window that went has not been seen to crash here (the Wine tests
    // take the pane away under frames, on every driver): the view draws into it.
    bool feedsPictures() const override { return false; }

    void embed(quintptr child, quintptr host) override { SetParent(hwnd(child), hwnd(host)); }

    QSize clientSize(quintptr host) override
    {
        RECT rect;
        if (!foreign(host) || !GetClientRect(hwnd(host), &rect))
            return QSize();
        return QSize(rect.right, rect.bottom);
    }

    bool exists(quintptr host) override { return IsWindow(hwnd(host)) != 0 && foreign(host); }

    QRect frameGeometry(quintptr host) override
    {
        RECT rect;
        if (!foreign(host) || !GetWindowRect(hwnd(host), &rect))
            return QRect();
        return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    }

    void centreOn(QWidget *window, quintptr host) override
    {
        // The frame that Windows draws, not the toolkit's estimate of it, which differs by the
        // odd pixel (Wine 10: three).
        RECT caller, own;
        const HWND ownWindow = hwnd(window->winId());
        if (!foreign(host) || !GetWindowRect(hwnd(host), &caller)
            || !GetWindowRect(ownWindow, &own))
            return;
        const LONG width = own.right - own.left, height = own.bottom - own.top;
        const LONG left = caller.left + ((caller.right - caller.left) - width) / 2;
        const LONG top = caller.top + ((caller.bottom - caller.top) - height) / 2;
        if (left != own.left || top != own.top)
            SetWindowPos(
                ownWindow, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
