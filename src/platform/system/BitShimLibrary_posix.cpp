#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/system/BitShimLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace qv {
namespace {

using ExistsFunction = int32_t (*)(const char*, int32_t);

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

const char* const BitShimLibrary::FileName = "libbitshim.so";

void* BitShimLibrary::Load(const std::string& chosenFolder) {
    // Always by absolute path: never through the current directory, which targets change.
    const std::string folder = chosenFolder.empty() ? dos::ExecutableFolderPosix() : chosenFolder;
    if (folder.empty() || folder.front() != '/')
        throw FileNotFoundError(FileName);
    std::string path = folder + "/" + FileName;
#ifdef QV_BITSHIM_INSTALLED_DIR
    // An installed program (<prefix>/bin/quorvel) finds it where the installation put it,
    // relative to its own folder, so that any prefix works.
    if (chosenFolder.empty() && !Exists(path))
        path = folder + "/" QV_BITSHIM_INSTALLED_DIR "/" + FileName;
#endif
    if (!Exists(path))
        throw FileNotFoundError(FileName);
    void* const handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw DllLoadError();
    return handle;
}

void* BitShimLibrary::Symbol(void* handle, const char* exportName) {
    return ::dlsym(handle, exportName);
}

void BitShimLibrary::Unload(void* handle) {
    ::dlclose(handle);
}

int32_t BitShimLibrary::emExists(const std::string& posixPath, int32_t mode) {
    return reinterpret_cast<ExistsFunction>(Bind("emExists", m_emExists))(posixPath.c_str(), mode);
}

} // namespace qv
