/*
 * Answers questions about folders from the file system: stat follows links, lstat looks at the
 * link itself, and realpath gives the canonical path.
 */
#include "platform/paths/Folder.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace qv {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(std::string path) {
    // lstat follows a link written as 'link/', so trailing slashes go first; '/' itself stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<std::string> CanonicalFolder(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved || !IsFolder(resolved.get()))
        return std::nullopt;
    return std::string(resolved.get());
}

std::string ParentFolder(const std::string& path) {
    // Works on the text alone: '/usr' gives '/', while '/' and a bare name give themselves.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace qv
