/* A Windows test program with one top-level window of a chosen Win32 class and title:
 *   window.exe CLASS TITLE MILLISECONDS
 * The window is shown at once, destroyed after the given time, and the program then ends
 * with 0. An underscore in TITLE stands for a blank: the command line of a target cannot
 * quote one.
 */
#include <stdlib.h>
#include <windows.h>

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_TIMER) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    for (char* c = argv[2]; *c; ++c)
        if (*c == '_')
            *c = ' ';
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA windowClass = {0};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = argv[1];
    if (!RegisterClassA(&windowClass))
        return 3;
    HWND window = CreateWindowA(argv[1], argv[2], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 120,
                                NULL, NULL, instance, NULL);
    if (!window)
        return 4;
    SetTimer(window, 1, (UINT)atoi(argv[3]), NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
