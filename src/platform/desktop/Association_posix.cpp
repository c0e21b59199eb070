#include "platform/desktop/Association.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/process/ChildTable.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/detail/GLibOwnership.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

using glib::Object;
using glib::Text;

// Enough of a file's start for the content sniffing of the MIME database.
constexpr std::size_t SniffBytes = 4096;

// The application's name, for a message.
std::string NameOf(GAppInfo* application) {
    const char* name = g_app_info_get_name(application);
    return name ? name : "the application";
}

// The POSIX path of the regular file a DOS path names. Folders, FIFOs and devices are no
// documents; stat does not open them, so nothing blocks.
Result<std::string> DocumentFile(std::string_view dosPath) {
    auto path = dos::ResolveExisting(dosPath);
    if (!path)
        return Error(AssociationStatus::FileNotFound,
                     "the document " + std::string(dosPath) + " was not found");
    if (!IsRegularFile(*path))
        return Error(AssociationStatus::FileNotFound,
                     "the document " + std::string(dosPath) + " is not a regular file");
    return std::move(*path);
}

// The first bytes of a regular file. Opened without blocking and read only while it is
// still a regular file, so a FIFO put in its place after the check cannot hold us.
std::string LeadingBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::array<char, SniffBytes> buffer{};
        ssize_t got = 0;
        do
            got = read(fd, buffer.data(), buffer.size());
        while (got < 0 && errno == EINTR);
        if (got > 0)
            bytes.assign(buffer.data(), static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

// The content type of a document: by its name first, as Windows goes by the extension
// (so an empty 'dummy.htm' is a web page); by its first bytes only when the name tells
// nothing.
Text ContentTypeOf(const std::string& path) {
    Text type(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
    if (type && !g_content_type_is_unknown(type.get()))
        return type;
    const std::string bytes = LeadingBytes(path);
    if (bytes.empty())
        return type;
    return Text(g_content_type_guess(path.c_str(), reinterpret_cast<const guchar*>(bytes.data()),
                                     bytes.size(), nullptr));
}

struct DefaultApplication {
    std::string document;
    Object<GAppInfo> application;
};

// Whether the application names the type itself (or an alias of it) among its types, not
// only a type the type derives from (text/plain for text/html).
bool HandlesTypeItself(GAppInfo* application, const char* type) {
    const char** types = g_app_info_get_supported_types(application);
    for (; types && *types; ++types)
        if (g_content_type_equals(*types, type))
            return true;
    return false;
}

Result<DefaultApplication> DefaultApplicationFor(std::string_view dosDocumentPath,
                                                 TypeMatch match) {
    Result<std::string> document = DocumentFile(dosDocumentPath);
    if (!document)
        return document.Failure();
    const Text type = ContentTypeOf(document.Value());
    if (!type)
        return Error(AssociationStatus::FileNotFound,
                     "the type of " + document.Value() + " cannot be told");
    DefaultApplication found;
    found.document = std::move(document).Value();
    found.application.reset(g_app_info_get_default_for_type(type.get(), FALSE));
    if (!found.application)
        return Error(AssociationStatus::NoAssociation,
                     "no application opens " + std::string(type.get()));
    if (match == TypeMatch::Exact && !HandlesTypeItself(found.application.get(), type.get()))
        return Error(AssociationStatus::NoAssociation, NameOf(found.application.get()) + " opens " +
                                                           type.get() +
                                                           " only as a type it derives from");
    return found;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The application's program as an absolute path in DOS form, empty when there is none:
// no Exec line, a program not on PATH, or a name the DOS namespace cannot lead back to
// (a '\' or ':' in a name).
std::string ProgramOf(GAppInfo* application) {
    const char* executable = g_app_info_get_executable(application);
    if (!executable || !*executable)
        return {};
    const Text program(g_find_program_in_path(executable));
    if (!program || program.get()[0] != '/')
        return {};
    std::string dosPath = dos::ToDosPath(program.get());
    const auto back = dos::ResolveExisting(dosPath);
    if (!back || !SameFile(*back, program.get()))
        return {};
    return dosPath;
}

// Set up in the started program before it runs, as StartCommandLine sets up its programs:
// a session of its own, so that it outlives the menu and takes no signal meant for the
// menu's terminal, and every signal at its default action and unblocked. Only calls that
// may be made between fork and exec.
void SetUpChild(gpointer) {
    ::setsid();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void TakePid(GDesktopAppInfo*, GPid pid, gpointer data) {
    *static_cast<int*>(data) = pid;
}

// Starts the application through its desktop entry with one URI, as the desktop starts it:
// GIO expands the Exec line (a wrapper and its own options stay, the field codes get the
// URI, or the path of a file URI), and runs it without a shell. The program is a child of
// ours, entered in the table of started children; an entry that GIO starts over D-Bus
// gives no process.
Result<int> Launch(GAppInfo* application, const std::string& uri, Reaping reaping) {
    const Object<GAppLaunchContext> context(g_app_launch_context_new());
    if (const std::string windows = sys::WindowsDirectoryPosix(); !windows.empty())
        g_app_launch_context_setenv(context.get(), "QUORVEL_WINDIR", windows.c_str());
    GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
    GError* raw = nullptr;
    int pid = 0;
    bool started = false;
    if (G_IS_DESKTOP_APP_INFO(application))
        started = g_desktop_app_info_launch_uris_as_manager(
            G_DESKTOP_APP_INFO(application), &uris, context.get(),
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), &SetUpChild,
            nullptr, &TakePid, &pid, &raw);
    else
        started = g_app_info_launch_uris(application, &uris, context.get(), &raw);
    const glib::ErrorPtr error(raw);
    if (!started)
        return Error(AssociationStatus::LaunchFailed,
                     NameOf(application) + " cannot be started: " +
                         glib::MessageOf(error.get(), "GIO gave no reason"));
    if (pid > 0)
        children::Adopt(pid, reaping == Reaping::WhenDone);
    return pid;
}

} // namespace

Result<std::string> FindAssociatedProgram(std::string_view dosDocumentPath, TypeMatch match) {
    const Result<DefaultApplication> found = DefaultApplicationFor(dosDocumentPath, match);
    if (!found)
        return found.Failure();
    std::string program = ProgramOf(found.Value().application.get());
    if (program.empty())
        return Error(AssociationStatus::NoAssociation, "the program of " +
                                                           NameOf(found.Value().application.get()) +
                                                           " cannot be found or has no DOS path");
    return program;
}

Result<void> OpenWithAssociation(std::string_view dosDocumentPath) {
    const Result<int> started = StartAssociatedApplication(dosDocumentPath, Reaping::WhenDone);
    if (!started)
        return started.Failure();
    return {};
}

Result<int> StartAssociatedApplication(std::string_view dosDocumentPath, Reaping reaping) {
    const Result<DefaultApplication> found =
        DefaultApplicationFor(dosDocumentPath, TypeMatch::OrBaseType);
    if (!found)
        return found.Failure();
    // The document goes as a file URI: the application gets its absolute path (%f) or the
    // URI (%u), so a name that begins with '-' is never read as an option.
    const Object<GFile> file(g_file_new_for_path(found.Value().document.c_str()));
    const Text uri(g_file_get_uri(file.get()));
    return Launch(found.Value().application.get(), uri.get(), reaping);
}

Result<int> StartAssociatedApplicationWith(std::string_view dosProbePath, std::string_view address,
                                           TypeMatch match, Reaping reaping) {
    const Result<DefaultApplication> found = DefaultApplicationFor(dosProbePath, match);
    if (!found)
        return found.Failure();
    return Launch(found.Value().application.get(), std::string(address), reaping);
}

} // namespace qv
