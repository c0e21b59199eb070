#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/system/BitShimLibrary.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv {
namespace {

using ExistsFunction = int32_t (*)(const char*, int32_t);

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

const char* const BitShimLibrary::FileName = "bitshim.dll";

void* BitShimLibrary::Load(const std::string& chosenFolder) {
    // ".\bitshim.dll" of the program's own folder, always by its full path: never through
    // the current directory, which targets change, nor the system's search.
    const std::string folder = chosenFolder.empty() ? dos::ExecutableFolderPosix() : chosenFolder;
    if (folder.empty())
        throw FileNotFoundError(FileName);
    const std::string path =
        folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + FileName;
    if (!IsFile(path))
        throw FileNotFoundError(FileName);
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE const handle = LoadLibraryExA(ToAnsi(path).c_str(), nullptr, 0);
    SetErrorMode(previous);
    if (!handle)
        throw DllLoadError();
    return handle;
}

void* BitShimLibrary::Symbol(void* handle, const char* exportName) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), exportName));
}

void BitShimLibrary::Unload(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

// bitshim takes the path as the C run time reads it: in the system's code page.
int32_t BitShimLibrary::emExists(const std::string& posixPath, int32_t mode) {
    return reinterpret_cast<ExistsFunction>(Bind("emExists", m_emExists))(ToAnsi(posixPath).c_str(),
                                                                          mode);
}

} // namespace qv
