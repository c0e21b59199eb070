// Qv32.exe before its window layer exists: it links the platform layer and ends.
#include "platform/base/ProductTitles.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return qv::ApplicationTitle[0] == '\0' ? 1 : 0;
}
