/* bitshim.dll's entry point. The library keeps no state, so there is nothing to set up or
   tear down; msvcrt.dll initialises itself. */
#include <windows.h>

BOOL WINAPI BitShimEntry(HINSTANCE instance, DWORD reason, LPVOID reserved);

BOOL WINAPI BitShimEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
