#include "app/hostwindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

namespace {

// Hears the messages by which Windows tells its programs that the monitors changed, and then has
// the toolkit go through its screens again: a display change it is sent whose mode differs from
// the last (depth 0, which no monitor has), then one with the primary monitor's own.
class DisplayChanges : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (m_telling || eventType != "windows_generic_MSG")
            return false;
        const bool changed = msg->message == WM_DISPLAYCHANGE
            || (msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETWORKAREA);
        // Every top-level window hears it: the toolkit is told once, after them all.
        if (changed && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, [this] {
                m_pending = false;
                tell();
            });
        }
        return false;
    }

private:
    void tell()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        QWindow *any = windows.isEmpty() ? nullptr : windows.first();
        if (!any)
            return;
        const HWND target = hwnd(any->winId());
        HDC screen = GetDC(nullptr);
        const int depth = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        const LPARAM primary
            = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        m_telling = true;
        SendMessageW(target, WM_DISPLAYCHANGE, 0, 0);
        SendMessageW(target, WM_DISPLAYCHANGE, WPARAM(depth), primary);
        m_telling = false;
    }

    bool m_pending = false;
    bool m_telling = false;
};

} // namespace

namespace {

// Windows' word on the displays: a window of our own, never shown, registered for the console's
// display state, which Windows sends once at registration and then at every change.
class DisplayPower : public QObject
{
public:
    DisplayPower(QObject *context, const std::function<void(bool)> &changed)
        : QObject(context)
        , m_changed(changed)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        RegisterClassW(&wc);
        m_window = CreateWindowExW(
            0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
        m_registration = RegisterPowerSettingNotification(
            m_window, &consoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
    }

    ~DisplayPower() override
    {
        if (m_registration)
            UnregisterPowerSettingNotification(m_registration);
        DestroyWindow(m_window);
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        auto *self = reinterpret_cast<DisplayPower *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_POWERBROADCAST && w == PBT_POWERSETTINGCHANGE && l) {
            const auto *setting = reinterpret_cast<const POWERBROADCAST_SETTING *>(l);
            if (IsEqualGUID(setting->PowerSetting, consoleDisplayState)
                && setting->DataLength >= sizeof(DWORD)) {
                // 0 off, 1 on, 2 dimmed: a dimmed display is still seen.
                const DWORD state = *reinterpret_cast<const DWORD *>(setting->Data);
                self->m_changed(state != 0);
            }
            return TRUE;
        }
        return DefWindowProcW(window, message, w, l);
    }

    // GUID_CONSOLE_DISPLAY_STATE
    static constexpr GUID consoleDisplayState
        = { 0x6fe69556, 0x704a, 0x47a0, { 0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47 } };
    static constexpr const wchar_t *className = L"PlumboDisplayPower";

    std::function<void(bool)> m_changed;
    HWND m_window = nullptr;
    HPOWERNOTIFY m_registration = nullptr;
};

} // namespace

void HostWindow::watchDisplayPower(QObject *context, const std::function<void(bool)> &changed)
{
    new DisplayPower(context, changed);
}

void HostWindow::quietPlatformWarnings()
{
}

void HostWindow::followDisplayChanges()
{
    static DisplayChanges filter;
    static bool installed = false;
    if (!installed) {
        QCoreApplication::instance()->installNativeEventFilter(&filter);
        installed = true;
    }
}

bool HostWindow::x11DisplayAnswers()
{
    return false;
}

bool HostWindow::waylandDisplayAnswers()
{
    return false;
}

std::unique_ptr<HostWindow> HostWindow::create()
{
    return std::make_unique<Win32HostWindow>();
}
