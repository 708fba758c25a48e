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
 * host.exe <Plumbo.scr> topmost  a window of this process kept on top over the primary monitor:
 *                               the saver's windows must be topmost too, and above it
 * host.exe <Plumbo.scr> covered  every monitor has one window of a running Plumbo.scr of exactly
 *                               its rectangle, and Plumbo.scr has no other window (waits up to 20
 *                               s)
 * host.exe <Plumbo.scr> displaychange [N]  once there are N monitors, says to every window what
 *                               Windows says when a monitor is plugged in beside an unchanged
 *                               primary one: WM_DISPLAYCHANGE with the primary monitor's own mode
 * host.exe <Plumbo.scr> workarea [N]  the same with WM_SETTINGCHANGE for the work area
 * host.exe <Plumbo.scr> language <hex>    the settings open with that title, in the user's
 *                               language (the title's UTF-8 bytes in hex)
 * host.exe <Plumbo.scr> display <on|off>  says to a running Plumbo what Windows says when the
 *                               displays go off or come on: the console display state, as a
 *                               power setting change it registered for
 * host.exe <setup.exe> components <KiB>  the setup's first page says Plumbo takes at least the
 *                               program's size
 * Exit code 0 when everything held; the failures are printed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

/* Top-level windows of running programs named Plumbo.scr, however they were started. */
struct Saver
{
    HWND windows[32];
    RECT rects[32];
    int count;
};

static BOOL isPlumbo(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle)
        return FALSE;
    wchar_t image[MAX_PATH];
    DWORD size = MAX_PATH;
    BOOL named = QueryFullProcessImageNameW(handle, 0, image, &size);
    CloseHandle(handle);
    const size_t n = wcslen(image);
    return named && n >= 10 && _wcsicmp(image + n - 10, L"Plumbo.scr") == 0;
}

static BOOL CALLBACK collectSaver(HWND window, LPARAM data)
{
    struct Saver *saver = (struct Saver *)data;
    if (IsWindowVisible(window) && isPlumbo(window) && saver->count < 32) {
        saver->windows[saver->count] = window;
        GetWindowRect(window, &saver->rects[saver->count]);
        ++saver->count;
    }
    return TRUE;
}

struct Monitors
{
    RECT rects[16];
    int count;
};

static BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data)
{
    (void)monitor;
    (void)dc;
    struct Monitors *monitors = (struct Monitors *)data;
    if (monitors->count < 16)
        monitors->rects[monitors->count++] = *rect;
    return TRUE;
}

static BOOL sameRect(const RECT *a, const RECT *b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

/* Whether each monitor has exactly one saver window of its rectangle and there is no other; what
 * was seen goes to the text. */
static BOOL covered(char *seen, size_t size)
{
    struct Monitors monitors = { { { 0 } }, 0 };
    struct Saver saver = { { 0 }, { { 0 } }, 0 };
    EnumDisplayMonitors(NULL, NULL, collectMonitor, (LPARAM)&monitors);
    EnumWindows(collectSaver, (LPARAM)&saver);
    BOOL ok = saver.count == monitors.count;
    int used = snprintf(seen, size, "monitors:");
    for (int m = 0; m < monitors.count; ++m) {
        const RECT *r = &monitors.rects[m];
        int fitting = 0;
        for (int w = 0; w < saver.count; ++w)
            fitting += sameRect(r, &saver.rects[w]);
        ok = ok && fitting == 1;
        used += snprintf(seen + used, size - used, " %ldx%ld+%ld+%ld (%d windows)",
            r->right - r->left, r->bottom - r->top, r->left, r->top, fitting);
    }
    used += snprintf(seen + used, size - used, "; Plumbo's windows:");
    for (int w = 0; w < saver.count; ++w) {
        const RECT *r = &saver.rects[w];
        used += snprintf(seen + used, size - used, " %ldx%ld+%ld+%ld", r->right - r->left,
            r->bottom - r->top, r->left, r->top);
    }
    return ok;
}

/* A wait that ran out, in the words for which the test script runs a row once more, and only
   then. */
static void ranOut(DWORD waited, DWORD ceiling, const char *what)
{
    printf("FAIL: wait ran out: waited %.1f of %.0f s for %s\n", waited / 1000.0, ceiling / 1000.0,
        what);
}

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
    WNDCLASSW wc = { 0 };
    wc.lpfnWndProc = paneProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"PlumboTestPane";
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClassW(&wc);
    RECT r = { 0, 0, 320, 240 };
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND pane = CreateWindowW(L"PlumboTestPane", L"pane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
        r.right - r.left, r.bottom - r.top, NULL, NULL, wc.hInstance, NULL);
    pump(300);
    return pane;
}

struct Search
{
    DWORD process;
    const wchar_t *title;
    HWND found;
    wchar_t other[256]; /* the title of a visible window of the process that is not the one */
};

static BOOL CALLBACK matchWindow(HWND window, LPARAM data)
{
    struct Search *search = (struct Search *)data;
    DWORD process = 0;
    wchar_t title[256];
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window)
        || GetWindowTextW(window, title, 256) <= 0)
        return TRUE;
    if (wcscmp(title, search->title) != 0) {
        wcscpy(search->other, title);
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

/* The visible top-level window of the process with that title, waiting up to 30 s for it. */
static HWND findWindow(const PROCESS_INFORMATION *pi, const wchar_t *title)
{
    struct Search search = { pi->dwProcessId, title, NULL, { 0 } };
    const DWORD start = GetTickCount();
    for (int i = 0; i < 600 && !search.found; ++i) {
        pump(50);
        EnumWindows(matchWindow, (LPARAM)&search);
    }
    if (search.found)
        return search.found;
    /* The C library prints wide characters in its own locale, which is C: as UTF-8 instead. */
    char wanted[512], shown[512];
    WideCharToMultiByte(CP_UTF8, 0, title, -1, wanted, sizeof wanted, NULL, NULL);
    WideCharToMultiByte(CP_UTF8, 0, search.other, -1, shown, sizeof shown, NULL, NULL);
    if (search.other[0]) {
        /* A window came, with another title: a wrong text, which no more waiting mends. */
        printf("FAIL: the window is titled \"%s\", not \"%s\"\n", shown, wanted);
    } else {
        char what[600];
        snprintf(what, sizeof what, "a window titled %s", wanted);
        ranOut(GetTickCount() - start, 30000, what);
    }
    return NULL;
}

static void pressCtrl(WORD key)
{
    INPUT input[4] = { 0 };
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

/* Starts the settings with the arguments and returns their dialog, titled so, once it shows, or
   NULL. */
static HWND startSettings(
    const char *exe, const char *arguments, const wchar_t *title, PROCESS_INFORMATION *pi)
{
    if (!start(exe, arguments, pi))
        return NULL;
    HWND dialog = findWindow(pi, title);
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
    STARTUPINFOA si = { 0 };
    si.cb = sizeof si;
    return CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, pi);
}

static int ends(PROCESS_INFORMATION *pi, DWORD milliseconds, const char *what)
{
    DWORD start = GetTickCount();
    while (WaitForSingleObject(pi->hProcess, 0) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > milliseconds) {
            char end[256];
            snprintf(end, sizeof end, "the end of %s", what);
            ranOut(GetTickCount() - start, milliseconds, end);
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

/* The preview becomes the pane's child, fills it, and ends with it. */
static int embedded(const char *exe, const char *args[1])
{
    (void)args;
    PROCESS_INFORMATION pi;
    char arguments[64];
    int failures = 0;
    HWND pane = makePane();
    snprintf(arguments, sizeof arguments, "/p %llu", (unsigned long long)(UINT_PTR)pane);
    if (!start(exe, arguments, &pi))
        return 3;
    HWND child = NULL;
    const DWORD started = GetTickCount();
    for (int i = 0; i < 300 && !child; ++i) {
        pump(50);
        child = GetWindow(pane, GW_CHILD);
    }
    if (!child) {
        ranOut(GetTickCount() - started, 15000, "the preview to become a child of the pane");
        TerminateProcess(pi.hProcess, 99);
        return 1;
    }
    pump(2000);
    RECT paneRect, childRect;
    GetClientRect(pane, &paneRect);
    GetWindowRect(child, &childRect);
    POINT origin = { childRect.left, childRect.top };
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

/* The settings asked for by a window, or by a window that is gone (stale). */
static int ownedSettings(const char *exe, BOOL stale)
{
    PROCESS_INFORMATION pi;
    char arguments[64];
    int failures = 0;
    HWND pane = makePane();
    if (stale)
        DestroyWindow(pane);
    snprintf(arguments, sizeof arguments, "/c:%llu", (unsigned long long)(UINT_PTR)pane);
    HWND dialog = startSettings(exe, arguments, L"Settings", &pi);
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
        if (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) {
            printf("FAIL: the settings dialog is kept above other programs' windows\n");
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

/* The settings open with that title. */
static int language(const char *exe, const char *args[1])
{
    if (!args[0])
        return 2;
    PROCESS_INFORMATION pi;
    /* The title comes as the hex digits of its UTF-8 bytes: Wine reads a command line in the
       Unix locale's character set, and the build roots have no locale for most languages. */
    char utf8[512];
    size_t n = 0;
    for (const char *h = args[0]; h[0] && h[1] && n + 1 < sizeof utf8; h += 2) {
        unsigned byte = 0;
        if (sscanf(h, "%2x", &byte) != 1)
            return 2;
        utf8[n++] = (char)byte;
    }
    utf8[n] = 0;
    wchar_t title[256];
    if (!MultiByteToWideChar(CP_UTF8, 0, utf8, -1, title, 256))
        return 2;
    HWND dialog = startSettings(exe, "/c", title, &pi);
    if (!dialog) {
        printf("the settings titled %s (UTF-8) did not show\n", utf8);
        return 1;
    }
    printf("settings titled %s (UTF-8)\n", utf8);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return ends(&pi, 10000, "settings");
}

/* What Windows says when the displays go off or come on. */
static int displayPower(const char *exe, const char *args[1])
{
    (void)exe;
    if (!args[0])
        return 2;
    /* Windows hands the setting to the window in its own process: here it is written there. */
    HWND target = NULL;
    const DWORD started = GetTickCount();
    for (int i = 0; i < 100 && !target; ++i) {
        target = FindWindowW(L"PlumboDisplayPower", NULL);
        if (!target)
            pump(100);
    }
    if (!target) {
        ranOut(GetTickCount() - started, 10000, "Plumbo's window for the display state");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    HANDLE handle = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    if (!handle)
        return 3;
    struct
    {
        GUID setting;
        DWORD length;
        DWORD state;
    } change = { { 0x6fe69556, 0x704a, 0x47a0, { 0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47 } },
        sizeof(DWORD), strcmp(args[0], "on") == 0 ? 1u : 0u };
    void *there = VirtualAllocEx(handle, NULL, sizeof change, MEM_COMMIT, PAGE_READWRITE);
    SIZE_T written = 0;
    if (!there || !WriteProcessMemory(handle, there, &change, sizeof change, &written)) {
        CloseHandle(handle);
        return 3;
    }
    DWORD_PTR ignored;
    SendMessageTimeoutW(target, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, (LPARAM)there,
        SMTO_ABORTIFHUNG, 5000, &ignored);
    VirtualFreeEx(handle, there, 0, MEM_RELEASE);
    CloseHandle(handle);
    printf("displays %s\n", args[0]);
    return 0;
}

/* Every monitor covered by one saver window. */
static int coveredMonitors(const char *exe, const char *args[1])
{
    (void)exe;
    (void)args;
    char seen[2048];
    BOOL ok = FALSE;
    const DWORD started = GetTickCount();
    for (int i = 0; i < 100 && !(ok = covered(seen, sizeof seen)); ++i)
        pump(200);
    printf("%s\n", seen);
    if (!ok)
        ranOut(
            GetTickCount() - started, 20000, "one window of Plumbo's of its size on every monitor");
    return ok ? 0 : 1;
}

/* What Windows says of a monitor plugged in: the display or the work area changed. */
static int monitorsChanged(const char *args[1], BOOL workArea)
{
    /* Windows says so once the change has been made: Wine takes RandR's news in a moment. */
    const int expected = args[0] ? atoi(args[0]) : 0;
    struct Monitors monitors = { { { 0 } }, 0 };
    const DWORD started = GetTickCount();
    for (int i = 0; i < 100; ++i) {
        monitors.count = 0;
        EnumDisplayMonitors(NULL, NULL, collectMonitor, (LPARAM)&monitors);
        if (monitors.count == expected)
            break;
        pump(200);
    }
    if (expected && monitors.count != expected) {
        char what[64];
        snprintf(what, sizeof what, "%d monitors (%d seen)", expected, monitors.count);
        ranOut(GetTickCount() - started, 20000, what);
        return 1;
    }
    HDC screen = GetDC(NULL);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(NULL, screen);
    DWORD_PTR ignored;
    if (!workArea)
        SendMessageTimeoutW(HWND_BROADCAST, WM_DISPLAYCHANGE, (WPARAM)depth,
            MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
            SMTO_ABORTIFHUNG, 5000, &ignored);
    else
        SendMessageTimeoutW(
            HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    return 0;
}

/* The saver above another program's window kept on top. */
static int topmost(const char *exe, const char *args[1])
{
    (void)args;
    PROCESS_INFORMATION pi;
    int failures = 0;
    /* Another program's window kept on top, over the primary monitor, before the saver starts.
     */
    HWND onTop = makePane();
    SetWindowPos(onTop, HWND_TOPMOST, 100, 100, 300, 200, SWP_SHOWWINDOW);
    pump(300);
    if (!start(exe, "/s", &pi))
        return 3;
    char seen[2048];
    BOOL ok = FALSE;
    const DWORD started = GetTickCount();
    for (int i = 0; i < 100 && !(ok = covered(seen, sizeof seen)); ++i)
        pump(200);
    printf("%s\n", seen);
    if (!ok) {
        ranOut(GetTickCount() - started, 20000, "the saver to cover the monitor");
        TerminateProcess(pi.hProcess, 99);
        return 1;
    }
    pump(1000);
    struct Saver saver = { { 0 }, { { 0 } }, 0 };
    EnumWindows(collectSaver, (LPARAM)&saver);
    for (int w = 0; w < saver.count; ++w) {
        const LONG_PTR style = GetWindowLongPtrW(saver.windows[w], GWL_EXSTYLE);
        printf("saver window %p: extended style %#llx\n", (void *)saver.windows[w],
            (unsigned long long)style);
        if (!(style & WS_EX_TOPMOST)) {
            printf("FAIL: a saver window is not topmost\n");
            ++failures;
        }
    }
    /* Windows' z-order, top first: the saver's window comes before the other window on top. */
    int saverAt = -1, onTopAt = -1, position = 0;
    for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT), ++position) {
        if (saverAt < 0 && saver.count > 0 && w == saver.windows[0])
            saverAt = position;
        if (w == onTop)
            onTopAt = position;
    }
    printf("z-order: the saver's window at %d, the other program's window on top at %d\n", saverAt,
        onTopAt);
    if (saverAt < 0 || onTopAt < 0 || saverAt > onTopAt) {
        printf("FAIL: the other program's window on top stays above the saver\n");
        ++failures;
    }
    PostMessageW(saver.windows[0], WM_KEYDOWN, VK_SPACE, 0);
    PostMessageW(saver.windows[0], WM_KEYUP, VK_SPACE, 0xC0000001);
    failures += ends(&pi, 10000, "the saver after a key");
    return failures;
}

/* A settings file that cannot be written: one message. */
static int saveFails(const char *exe, const char *args[1])
{
    (void)args;
    PROCESS_INFORMATION pi;
    int failures = 0;
    HWND dialog = startSettings(exe, "/c", L"Settings", &pi);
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
    if (!wcsstr(text, L"Plumbo.ini")
        || !wcsstr(text, L"Move Plumbo.scr to a folder you can write to")) {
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

static int owner(const char *exe, const char *args[1])
{
    (void)args;
    return ownedSettings(exe, FALSE);
}

static int ownerStale(const char *exe, const char *args[1])
{
    (void)args;
    return ownedSettings(exe, TRUE);
}

static int displayChange(const char *exe, const char *args[1])
{
    (void)exe;
    return monitorsChanged(args, FALSE);
}

static int workArea(const char *exe, const char *args[1])
{
    (void)exe;
    return monitorsChanged(args, TRUE);
}

/* A preview for a handle that names no window: it ends at once. */
static int previewWith(const char *exe, const char *handle)
{
    PROCESS_INFORMATION pi;
    char arguments[64];
    snprintf(arguments, sizeof arguments, "/p %s", handle ? handle : "");
    if (!start(exe, arguments, &pi))
        return 3;
    return ends(&pi, 5000, arguments);
}

static int staleHandle(const char *exe, const char *args[1])
{
    (void)args;
    HWND pane = makePane();
    DestroyWindow(pane);
    char handle[32];
    snprintf(handle, sizeof handle, "%llu", (unsigned long long)(UINT_PTR)pane);
    return previewWith(exe, handle);
}

static int handleText(const char *exe, const char *args[1])
{
    return previewWith(exe, args[0]);
}

struct Texts
{
    wchar_t text[64][256];
    int count;
};

static BOOL CALLBACK collectText(HWND window, LPARAM data)
{
    struct Texts *texts = (struct Texts *)data;
    if (texts->count < 64 && IsWindowVisible(window)
        && GetWindowTextW(window, texts->text[texts->count], 256) > 0)
        ++texts->count;
    return TRUE;
}

static BOOL CALLBACK anyWindowOf(HWND window, LPARAM data)
{
    struct Search *search = (struct Search *)data;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

/* The setup's first page, the choice of components, says how much space Plumbo takes: at least
 * the program's size, given in KiB. The setup is exe here. */
static int componentsSize(const char *exe, const char *args[1])
{
    PROCESS_INFORMATION pi;
    if (!args[0] || !start(exe, "", &pi))
        return 3;
    const double expected = atof(args[0]);
    struct Search search = { pi.dwProcessId, NULL, NULL, { 0 } };
    const DWORD started = GetTickCount();
    for (int i = 0; i < 600 && !search.found; ++i) {
        pump(50);
        EnumWindows(anyWindowOf, (LPARAM)&search);
    }
    if (!search.found) {
        ranOut(GetTickCount() - started, 30000, "the setup's window");
        TerminateProcess(pi.hProcess, 99);
        return 1;
    }
    /* The page's texts, read until one gives a size: a number and the unit K, M or G. */
    double shown = -1;
    char seen[512] = "";
    for (int i = 0; i < 100 && shown < 0; ++i) {
        pump(100);
        struct Texts texts = { { { 0 } }, 0 };
        EnumChildWindows(search.found, collectText, (LPARAM)&texts);
        for (int t = 0; t < texts.count && shown < 0; ++t) {
            const wchar_t *text = texts.text[t];
            for (const wchar_t *c = text; *c && shown < 0; ++c) {
                wchar_t *end = NULL;
                if (*c < L'0' || *c > L'9')
                    continue;
                double value = wcstod(c, &end);
                /* A decimal comma in some languages. */
                if (*end == L',' && end[1] >= L'0' && end[1] <= L'9')
                    value += wcstod(end + 1, &end) / 10.0;
                while (*end == L' ')
                    ++end;
                /* The units as NSIS's languages write them: Russian's in Cyrillic. */
                double unit = 0.0;
                if (*end == L'K' || *end == 0x041a)
                    unit = 1.0;
                else if (*end == L'M' || *end == 0x041c)
                    unit = 1024.0;
                else if (*end == L'G' || *end == 0x0413)
                    unit = 1048576.0;
                if (unit > 0) {
                    shown = value * unit;
                    WideCharToMultiByte(CP_UTF8, 0, text, -1, seen, sizeof seen, NULL, NULL);
                }
            }
        }
    }
    printf("components page: %s (%.0f KiB; the program %.0f KiB)\n", seen, shown, expected);
    /* Closed before it installs anything: the setup says so with exit code 1. */
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    int failures = 0;
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        ranOut(10000, 10000, "the setup to close");
        TerminateProcess(pi.hProcess, 99);
        ++failures;
    }
    /* One decimal of the unit shown: within a tenth of a mebibyte of the program's size. */
    if (shown < expected - 103) {
        printf("FAIL: the space Plumbo takes is not shown\n");
        ++failures;
    }
    return failures;
}

static const struct Command
{
    const char *name;
    int (*run)(const char *exe, const char *args[1]);
} commands[] = {
    { "embed", embedded },
    { "stale", staleHandle },
    { "text", handleText },
    { "owner", owner },
    { "owner-stale", ownerStale },
    { "savefail", saveFails },
    { "topmost", topmost },
    { "covered", coveredMonitors },
    { "displaychange", displayChange },
    { "workarea", workArea },
    { "language", language },
    { "display", displayPower },
    { "components", componentsSize },
};

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    /* The command's one argument, where it has one. */
    const char *args[1] = { argc > 3 ? argv[3] : NULL };
    for (size_t c = 0; c < sizeof commands / sizeof commands[0]; ++c)
        if (strcmp(argv[2], commands[c].name) == 0)
            return commands[c].run(argv[1], args);
    printf("unknown command %s\n", argv[2]);
    return 2;
}
