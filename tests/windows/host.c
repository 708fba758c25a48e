/* A stand-in for the Windows screen-saver host: it owns a preview pane, starts
 * Plumbo.scr /p <pane> and watches what the preview does with it.
 *
 * host.exe <Plumbo.scr> embed   pane of 320 x 240: the preview must become its child, fill its
 *                               client area, and end with exit code 0 within 2 s of the pane's end
 * host.exe <Plumbo.scr> stale   a handle of a window that is already gone: ends at once, code 0
 * host.exe <Plumbo.scr> text [T] the handle text T as given (0, abc, or none): ends at once, code 0
 * Exit code 0 when everything held; the failures are printed. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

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
