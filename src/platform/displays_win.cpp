#include "platform/displays.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <windows.h>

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
        const HWND target = reinterpret_cast<HWND>(any->winId());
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

// Windows says "the display changed" for a monitor plugged in beside the primary one too, which the
// toolkit takes in only when the primary monitor's mode changed; and it tells the displays' power
// state to the windows that register for it.
class Win32Displays : public Displays
{
public:
    void followChanges() override
    {
        static DisplayChanges filter;
        static bool installed = false;
        if (!installed) {
            QCoreApplication::instance()->installNativeEventFilter(&filter);
            installed = true;
        }
    }

    void watchPower(QObject *context, const std::function<void(bool)> &changed) override
    {
        new DisplayPower(context, changed);
    }
};

} // namespace

bool Displays::x11Answers()
{
    return false;
}

bool Displays::waylandAnswers()
{
    return false;
}

std::unique_ptr<Displays> Displays::forWindows()
{
    return std::make_unique<Win32Displays>();
}
