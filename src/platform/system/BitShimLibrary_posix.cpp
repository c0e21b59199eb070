#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/system/BitShimLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace qv {
namespace {

using ExistsFunction = int32_t (*)(const char*, int32_t);
using PairFunction = int32_t (*)(int32_t, int32_t);

template <typename Function> Function As(void* symbol) {
    return reinterpret_cast<Function>(symbol);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

const char* const BitShimLibrary::FileName = "libbitshim.so";

BitShimLibrary& BitShimLibrary::Instance() {
    static BitShimLibrary library;
    return library;
}

BitShimLibrary::~BitShimLibrary() {
    Close();
}

void BitShimLibrary::Close() {
    if (m_handle)
        ::dlclose(m_handle);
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
        // Always by absolute path: never through the current directory, which targets change.
        const std::string folder = m_folder.empty() ? dos::ExecutableFolderPosix() : m_folder;
        if (folder.empty() || folder.front() != '/')
            throw FileNotFoundError(FileName);
        std::string path = folder + "/" + FileName;
#ifdef QV_BITSHIM_INSTALLED_DIR
        // An installed program (<prefix>/bin/quorvel) finds it where the installation put
        // it, relative to its own folder, so that any prefix works.
        if (m_folder.empty() && !Exists(path))
            path = folder + "/" QV_BITSHIM_INSTALLED_DIR "/" + FileName;
#endif
        if (!Exists(path))
            throw FileNotFoundError(FileName);
        m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            throw DllLoadError();
    }
    slot = ::dlsym(m_handle, exportName);
    if (!slot)
        throw DllLoadError();
    return slot;
}

int32_t BitShimLibrary::emExists(const std::string& posixPath, int32_t mode) {
    return As<ExistsFunction>(Bind("emExists", m_emExists))(posixPath.c_str(), mode);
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
