/*
 * Answers questions about folders and files through realpath and stat, except for the parent
 * folder, which is cut from the text alone.
 */
#include "platform/paths/DiscFolder.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace qv {

std::optional<std::string> CanonicalFolder(const std::string& path) {
    // Given a null buffer, realpath allocates its result with malloc, so it must be released with
    // free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return std::nullopt;
    struct stat st {};
    if (::stat(resolved.get(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::string(resolved.get());
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    // '/a' has its slash at 0, where substr would give an empty string.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace qv
