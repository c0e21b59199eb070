/* qvfindwindow.exe: waits inside wine for a top-level window of a Win32 class and title.
 *
 * The menu starts it through wine, in the prefix of the Windows programs it runs, for an
 * APPWAIT whose program is a Windows one: wine's X11 windows carry the program's name as
 * their class, so only wine itself knows a window's Win32 class. Arguments: --class=NAME and
 * --title=TEXT, each empty or missing for any. It asks FindWindowW, as the Windows menu does,
 * until such a window is there and then until it is gone, and ends with 0; 2 for arguments
 * it does not know.
 */
#include <wchar.h>
#include <windows.h>

/* How long it sleeps between two questions; an end is noticed within this time. */
#define POLL_MS 50

static const wchar_t* Value(const wchar_t* argument, const wchar_t* name) {
    const size_t length = wcslen(name);
    return wcsncmp(argument, name, length) == 0 ? argument + length : NULL;
}

static int Exists(const wchar_t* windowClass, const wchar_t* title) {
    return FindWindowW(*windowClass ? windowClass : NULL, *title ? title : NULL) != NULL;
}

int wmain(int argc, wchar_t** argv) {
    const wchar_t* windowClass = L"";
    const wchar_t* title = L"";
    for (int i = 1; i < argc; ++i) {
        const wchar_t* value;
        if ((value = Value(argv[i], L"--class=")) != NULL)
            windowClass = value;
        else if ((value = Value(argv[i], L"--title=")) != NULL)
            title = value;
        else
            return 2;
    }
    while (!Exists(windowClass, title))
        Sleep(POLL_MS);
    while (Exists(windowClass, title))
        Sleep(POLL_MS);
    return 0;
}
