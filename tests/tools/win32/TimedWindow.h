// What the Windows test programs of the end-to-end tests share: one top-level window of a
// class and title, shown without taking the focus for the time given, then destroyed.
#pragma once

#include <windows.h>

namespace timed_window {

inline LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Shows the window at (x, y), 320 x 160, until the milliseconds have passed. Returns 0, 3
// when the class cannot be registered, 4 when the window cannot be made.
inline int Show(const char* className, const char* title, UINT milliseconds, int x, int y) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass))
        return 3;
    HWND window = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, 320, 160, nullptr,
                                  nullptr, instance, nullptr);
    if (!window)
        return 4;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetTimer(window, 1, milliseconds, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

} // namespace timed_window
