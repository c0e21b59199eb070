/*
 * Runs the Windows message loop and ends it through a quit flag and status that the functions here
 * share. A quit request sets both and wakes a waiting loop; run() tests the flag before it takes
 * another message. WM_QUIT is put back by HandleOneMessage(), so it stays visible to outer loops
 * until run() turns it into a request.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Handlers.h"
#include "platform/ui/detail/WindowState.h"
#include "platform/ui/win32/EventLoop.h"
#include "platform/ui/win32/WindowImpl.h"

#include <windows.h>

namespace qv::ui {

namespace {

bool g_offscreen = false;
bool g_quit = false;
int g_quitStatus = 0;

// Wakes a loop that waits for a message.
void Wake() {
    if (HWND owner = OwnerWindow())
        PostMessageW(owner, WM_NULL, 0, 0);
}

} // namespace

bool Offscreen() {
    return g_offscreen;
}

void RequestQuit(int status) {
    g_quit = true;
    g_quitStatus = status;
    Wake();
}
bool QuitRequested() {
    return g_quit;
}
int QuitStatus() {
    return g_quitStatus;
}
void ResetQuit() {
    g_quit = false;
    g_quitStatus = 0;
}

bool HandleOneMessage(bool wait) {
    MSG msg;
    if (wait) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    } else if (msg.message == WM_QUIT) {
        // The peek has already taken WM_QUIT off the queue, so it is posted again with its exit
        // code; otherwise the loop further out would never see it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void QuitEventLoopSoon() {
    RequestQuit(0);
}

void EndEventLoopAfterError() {
    for (WindowImpl* w : AllWindows())
        if (w->hwnd)
            ShowWindow(w->hwnd, SW_HIDE);
    RequestQuit(1);
}

void ProcessPendingEvents() {
    // The messages waiting now; what handling them posts waits for the next call.
    for (int i = 0; i < 100000 && HandleOneMessage(false); ++i) {
    }
}

void WaitForEvents(int maxMilliseconds) {
    ProcessPendingEvents();
    // Zero or less only handles what is pending; cast to DWORD, -1 would be INFINITE and never
    // time out.
    if (maxMilliseconds <= 0)
        return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(maxMilliseconds), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    ProcessPendingEvents();
}

// The standard buttons of Windows' message boxes are in the system's language already.
bool InstallToolkitTranslations(const std::string& /*locale*/) {
    return false;
}

struct Application::Impl {};

Application::Application(int& /*argc*/, char** /*argv*/) : m_impl(std::make_unique<Impl>()) {
    // Offscreen, a failed registration is tolerated, so UseOffscreenPlatform() must come before
    // the constructor.
    if (!RegisterWindowClasses() && !g_offscreen)
        throw NoDisplayError("no display could be opened: the window classes cannot be made");
}

Application::~Application() = default;

void Application::UseOffscreenPlatform() {
    g_offscreen = true;
}

int Application::run() {
    if (EndedByUnhandledError())
        return 1;
    if (Window::OpenWindowCount() == 0)
        return 0;
    // Clears a request left by an earlier loop, which would end this one before its first message.
    ResetQuit();
    while (!QuitRequested())
        if (!HandleOneMessage(true) && !QuitRequested()) {
            // WM_QUIT from elsewhere ends the program too.
            MSG msg;
            // Taken off the queue here, since the next GetMessageW would otherwise return the
            // reposted message.
            if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
                RequestQuit(static_cast<int>(msg.wParam));
        }
    return EndedByUnhandledError() ? 1 : QuitStatus();
}

} // namespace qv::ui
