#include "platform/base/Error.h"
#include "platform/desktop/WineWindows.h"
#include "platform/paths/DosPath.h"
#include "platform/process/ProcessStart.h"

#include <sys/stat.h>

namespace qv {
namespace {

constexpr const char* HelperName = "qvfindwindow.exe";

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The helper beside the program, or where an installation puts it, relative to the
// program's own folder.
std::string HelperPath() {
    const std::string folder = dos::ExecutableFolderPosix();
    if (folder.empty() || folder.front() != '/')
        return {};
    std::string path = folder + "/" + HelperName;
#ifdef QV_HELPERS_INSTALLED_DIR
    if (!Exists(path))
        path = folder + "/" QV_HELPERS_INSTALLED_DIR "/" + HelperName;
#endif
    return Exists(path) ? path : std::string();
}

} // namespace

Result<int> StartWineWindowWait(const std::string& windowClass, const std::string& windowTitle) {
    const std::string helper = HelperPath();
    if (helper.empty())
        return FileNotFoundError(HelperName);
    return StartProgram(dos::ToDosPath(helper),
                        {"--class=" + windowClass, "--title=" + windowTitle}, Reaping::ByCaller);
}

} // namespace qv
