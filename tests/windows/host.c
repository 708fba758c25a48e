/* A stand-in for the Windows screen-saver host: it owns a preview pane, starts
 * Plumbo.scr /p <pane> and watches what the preview does with it.
 *
 * host.exe <Plumbo.scr> embed   pane of 320 x 240: the preview must become its child, fill its
 *                               client area, and end with exit code 0 within 2 s of the pane's end
 * host.exe <Plumbo.scr> stale   a handle of a window that is already gone: ends at once, code 0
 * host.exe <Plumbo.scr> text [T] the handle text T as given (0, abc, or none): ends at once, code 0
 * host.exe <Plumbo.scr> owner   a window asks for the settings with /c:<window>: the dialog must be
 *                               owned by it, centred on it, and keep it disabled while open
 * host.exe <Plumbo.scr> owner-stale  the same with a handle of a window that is gone: a dialog of
 *                               its own, no owner
 * host.exe <Plumbo.scr> savefail  Plumbo.ini is read-only: closing the settings must bring one
 *                               message naming the file, and leave the file as it was
 * Exit code 0 when everything held; the failures are printed. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static LRESULT CALLBACK paneProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcW(window, message, w, l);
}

static void pump(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

static HWND makePane(void)
{
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = paneProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"PlumboTestPane";
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClassW(&wc);
    RECT r = {0, 0, 320, 240};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND pane = CreateWindowW(L"PlumboTestPane", L"pane", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              10, 10, r.right - r.left, r.bottom - r.top, NULL, NULL,
                              wc.hInstance, NULL);
    pump(300);
    return pane;
}

struct Search
{
    DWORD process;
    const wchar_t *title;
    HWND found;
};

static BOOL CALLBACK matchWindow(HWND window, LPARAM data)
{
    struct Search *search = (struct Search *)data;
    DWORD process = 0;
    wchar_t title[256];
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window)
        && GetWindowTextW(window, title, 256) > 0 && wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

/* The visible top-level window of the process with that title, waiting up to 30 s for it. */
static HWND findWindow(const PROCESS_INFORMATION *pi, const wchar_t *title)
{
    struct Search search = {pi->dwProcessId, title, NULL};
    for (int i = 0; i < 600 && !search.found; ++i) {
        pump(50);
        EnumWindows(matchWindow, (LPARAM)&search);
    }
    if (!search.found)
        printf("FAIL: no window titled %ls\n", title);
    return search.found;
}

static void pressCtrl(WORD key)
{
    INPUT input[4] = {0};
    for (int i = 0; i < 4; ++i)
        input[i].type = INPUT_KEYBOARD;
    input[0].ki.wVk = VK_CONTROL;
    input[1].ki.wVk = key;
    input[2].ki.wVk = key;
    input[2].ki.dwFlags = KEYEVENTF_KEYUP;
    input[3].ki.wVk = VK_CONTROL;
    input[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, input, sizeof(INPUT));
}

static BOOL clipboardText(wchar_t *text, size_t size)
{
    BOOL ok = FALSE;
    text[0] = 0;
    if (!OpenClipboard(NULL))
        return FALSE;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *locked = data ? (const wchar_t *)GlobalLock(data) : NULL;
    if (locked) {
        wcsncpy(text, locked, size - 1);
        text[size - 1] = 0;
        GlobalUnlock(data);
        ok = TRUE;
    }
    CloseClipboard();
    return ok;
}

static BOOL start(const char *exe, const char *arguments, PROCESS_INFORMATION *pi);

/* Starts the settings with the arguments and returns their dialog once it shows, or NULL. */
static HWND startSettings(const char *exe, const char *arguments, PROCESS_INFORMATION *pi)
{
    if (!start(exe, arguments, pi))
        return NULL;
    HWND dialog = findWindow(pi, L"Settings");
    if (!dialog)
        TerminateProcess(pi->hProcess, 99);
    else
        pump(500);
    return dialog;
}

static BOOL start(const char *exe, const char *arguments, PROCESS_INFORMATION *pi)
{
    char line[1024];
    snprintf(line, sizeof line, "\"%s\" %s", exe, arguments);
    STARTUPINFOA si = {0};
    si.cb = sizeof si;
    return CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, pi);
}

static int ends(PROCESS_INFORMATION *pi, DWORD milliseconds, const char *what)
{
    DWORD start = GetTickCount();
    while (WaitForSingleObject(pi->hProcess, 0) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > milliseconds) {
            printf("FAIL: %s: still running after %lu ms\n", what, (unsigned long)milliseconds);
            TerminateProcess(pi->hProcess, 99);
            return 1;
        }
        pump(20);
    }
    DWORD code = 1;
    GetExitCodeProcess(pi->hProcess, &code);
    printf("%s: ended after %lu ms with code %lu\n", what, (unsigned long)(GetTickCount() - start),
           (unsigned long)code);
    return code == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const char *exe = argv[1];
    PROCESS_INFORMATION pi;
    char arguments[64];
    int failures = 0;

    if (strcmp(argv[2], "embed") == 0) {
        HWND pane = makePane();
        snprintf(arguments, sizeof arguments, "/p %llu", (unsigned long long)(UINT_PTR)pane);
        if (!start(exe, arguments, &pi))
            return 3;
        HWND child = NULL;
        for (int i = 0; i < 300 && !child; ++i) {
            pump(50);
            child = GetWindow(pane, GW_CHILD);
        }
        if (!child) {
            printf("FAIL: the preview never became a child of the pane\n");
            TerminateProcess(pi.hProcess, 99);
            return 1;
        }
        pump(2000);
        RECT paneRect, childRect;
        GetClientRect(pane, &paneRect);
        GetWindowRect(child, &childRect);
        POINT origin = {childRect.left, childRect.top};
        ScreenToClient(pane, &origin);
        printf("pane %ldx%ld, preview at %ld,%ld size %ldx%ld\n", paneRect.right, paneRect.bottom,
               origin.x, origin.y, childRect.right - childRect.left, childRect.bottom - childRect.top);
        if (origin.x != 0 || origin.y != 0 || childRect.right - childRect.left != paneRect.right
            || childRect.bottom - childRect.top != paneRect.bottom) {
            printf("FAIL: the preview does not fill the pane\n");
            ++failures;
        }
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_TIMEOUT) {
            printf("FAIL: the preview ended while its pane was there\n");
            return 1;
        }
        DestroyWindow(pane);
        failures += ends(&pi, 2000, "preview after its pane went");
        return failures;
    }

    if (strcmp(argv[2], "owner") == 0 || strcmp(argv[2], "owner-stale") == 0) {
        const BOOL stale = strcmp(argv[2], "owner-stale") == 0;
        HWND pane = makePane();
        if (stale)
            DestroyWindow(pane);
        snprintf(arguments, sizeof arguments, "/c:%llu", (unsigned long long)(UINT_PTR)pane);
        HWND dialog = startSettings(exe, arguments, &pi);
        if (!dialog)
            return 1;
        HWND owner = GetWindow(dialog, GW_OWNER);
        printf("dialog %p owned by %p (the caller %p)\n", (void *)dialog, (void *)owner, (void *)pane);
        if (stale) {
            if (owner != NULL) {
                printf("FAIL: a dialog for a window that is gone has an owner\n");
                ++failures;
            }
        } else {
            RECT p, d;
            GetWindowRect(pane, &p);
            GetWindowRect(dialog, &d);
            const long dx = (d.left + d.right) / 2 - (p.left + p.right) / 2;
            const long dy = (d.top + d.bottom) / 2 - (p.top + p.bottom) / 2;
            printf("caller centre to dialog centre: %ld,%ld\n", dx, dy);
            if (owner != pane) {
                printf("FAIL: the dialog is not owned by the window that asked\n");
                ++failures;
            }
            if (IsWindowEnabled(pane)) {
                printf("FAIL: the caller takes input while the dialog is open\n");
                ++failures;
            }
            /* Centres of rectangles whose sizes differ in parity lie half a pixel apart. */
            if (labs(dx) > 1 || labs(dy) > 1) {
                printf("FAIL: the dialog is not centred on the caller\n");
                ++failures;
            }
        }
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        failures += ends(&pi, 10000, arguments);
        if (!stale && !IsWindowEnabled(pane)) {
            printf("FAIL: the caller is still disabled after the dialog closed\n");
            ++failures;
        }
        return failures;
    }

    if (strcmp(argv[2], "savefail") == 0) {
        HWND dialog = startSettings(exe, "/c", &pi);
        if (!dialog)
            return 1;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        HWND box = findWindow(&pi, L"Plumbo");
        if (!box) {
            TerminateProcess(pi.hProcess, 99);
            return 1;
        }
        /* The toolkit copies a message box's text on Ctrl+C. */
        wchar_t text[2048];
        OpenClipboard(NULL);
        EmptyClipboard();
        CloseClipboard();
        for (int i = 0; i < 50; ++i) {
            SetForegroundWindow(box);
            pump(100);
            pressCtrl('C');
            pump(200);
            if (clipboardText(text, 2048) && wcsstr(text, L"Plumbo.ini"))
                break;
        }
        printf("message: %ls\n", text);
        if (!wcsstr(text, L"Plumbo.ini") || !wcsstr(text, L"Move Plumbo.scr to a folder you can write to")) {
            printf("FAIL: the message does not name the file and what to do\n");
            ++failures;
        }
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_TIMEOUT) {
            printf("FAIL: ended before the message was acknowledged\n");
            ++failures;
        }
        PostMessageW(box, WM_CLOSE, 0, 0);
        failures += ends(&pi, 10000, "settings after the message");
        return failures;
    }

    if (strcmp(argv[2], "stale") == 0) {
        HWND pane = makePane();
        DestroyWindow(pane);
        snprintf(arguments, sizeof arguments, "/p %llu", (unsigned long long)(UINT_PTR)pane);
    } else {
        snprintf(arguments, sizeof arguments, "/p %s", argc > 3 ? argv[3] : "");
    }
    if (!start(exe, arguments, &pi))
        return 3;
    return ends(&pi, 5000, arguments);
}
