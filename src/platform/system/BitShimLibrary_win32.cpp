#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/system/BitShimLibrary.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv {
namespace {

using ExistsFunction = int32_t (*)(const char*, int32_t);
using PairFunction = int32_t (*)(int32_t, int32_t);

template <typename Function> Function As(void* symbol) {
    return reinterpret_cast<Function>(symbol);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

const char* const BitShimLibrary::FileName = "bitshim.dll";

BitShimLibrary& BitShimLibrary::Instance() {
    static BitShimLibrary library;
    return library;
}

BitShimLibrary::~BitShimLibrary() {
    Close();
}

void BitShimLibrary::Close() {
    if (m_handle)
        FreeLibrary(static_cast<HMODULE>(m_handle));
    m_handle = nullptr;
    m_emExists = m_emShiftLeft = m_emShiftRight = m_simpleCalc = nullptr;
    ++m_binding;
}

void BitShimLibrary::UseFolder(std::string folder) {
    Close();
    m_folder = std::move(folder);
}

void* BitShimLibrary::Bind(const char* exportName, void*& slot) {
    if (slot)
        return slot;
    if (!m_handle) {
        // ".\bitshim.dll" of the program's own folder, always by its full path: never through
        // the current directory, which targets change, nor the system's search.
        const std::string folder = m_folder.empty() ? dos::ExecutableFolderPosix() : m_folder;
        if (folder.empty())
            throw FileNotFoundError(FileName);
        const std::string path =
            folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + FileName;
        if (!IsFile(path))
            throw FileNotFoundError(FileName);
        const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
        m_handle = LoadLibraryExA(ToAnsi(path).c_str(), nullptr, 0);
        SetErrorMode(previous);
        if (!m_handle)
            throw DllLoadError();
    }
    slot = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), exportName));
    if (!slot)
        throw DllLoadError();
    return slot;
}

// bitshim takes the path as the C run time reads it: in the system's code page.
int32_t BitShimLibrary::emExists(const std::string& posixPath, int32_t mode) {
    return As<ExistsFunction>(Bind("emExists", m_emExists))(ToAnsi(posixPath).c_str(), mode);
}

int32_t BitShimLibrary::emShiftLeft(int32_t value, int32_t count) {
    return As<PairFunction>(Bind("emShiftLeft", m_emShiftLeft))(value, count);
}

int32_t BitShimLibrary::emShiftRight(int32_t value, int32_t count) {
    return As<PairFunction>(Bind("emShiftRight", m_emShiftRight))(value, count);
}

int32_t BitShimLibrary::SimpleCalc(int32_t a, int32_t b) {
    return As<PairFunction>(Bind("SimpleCalc", m_simpleCalc))(a, b);
}

} // namespace qv
