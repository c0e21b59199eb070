#include "platform/desktop/Association.h"
#include "platform/paths/DosPath.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <gio/gio.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

// Enough of a file's start for the content sniffing of the MIME database.
constexpr std::size_t kSniffBytes = 4096;

// The POSIX path of the regular file a DOS path names. Folders, FIFOs and devices are no
// documents; stat does not open them, so nothing blocks.
std::optional<std::string> DocumentFile(std::string_view dosPath) {
    auto path = dos::ResolveExisting(dosPath);
    struct stat st {};
    if (!path || stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return path;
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
        std::array<char, kSniffBytes> buffer{};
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
GText ContentTypeOf(const std::string& path) {
    GText type(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
    if (type && !g_content_type_is_unknown(type.get()))
        return type;
    const std::string bytes = LeadingBytes(path);
    if (bytes.empty())
        return type;
    return GText(g_content_type_guess(path.c_str(), reinterpret_cast<const guchar*>(bytes.data()),
                                      bytes.size(), nullptr));
}

struct DefaultApplication {
    int status{AssociationStatus::FileNotFound};
    std::string document;
    GObjectPtr<GAppInfo> application;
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

DefaultApplication DefaultApplicationFor(std::string_view dosDocumentPath, TypeMatch match) {
    DefaultApplication found;
    auto document = DocumentFile(dosDocumentPath);
    if (!document)
        return found;
    const GText type = ContentTypeOf(*document);
    if (!type)
        return found;
    found.document = std::move(*document);
    found.application.reset(g_app_info_get_default_for_type(type.get(), FALSE));
    if (found.application && match == TypeMatch::Exact &&
        !HandlesTypeItself(found.application.get(), type.get()))
        found.application.reset();
    found.status = found.application ? AssociationStatus::Found : AssociationStatus::NoAssociation;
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
    const GText program(g_find_program_in_path(executable));
    if (!program || program.get()[0] != '/')
        return {};
    std::string dosPath = dos::ToDosPath(program.get());
    const auto back = dos::ResolveExisting(dosPath);
    if (!back || !SameFile(*back, program.get()))
        return {};
    return dosPath;
}

} // namespace

AssociationLookup FindAssociatedProgram(std::string_view dosDocumentPath, TypeMatch match) {
    const DefaultApplication found = DefaultApplicationFor(dosDocumentPath, match);
    if (found.status != AssociationStatus::Found)
        return {found.status, {}};
    std::string program = ProgramOf(found.application.get());
    if (program.empty())
        return {AssociationStatus::NoAssociation, {}};
    return {AssociationStatus::Found, std::move(program)};
}

int OpenWithAssociation(std::string_view dosDocumentPath) {
    const DefaultApplication found = DefaultApplicationFor(dosDocumentPath, TypeMatch::OrBaseType);
    if (found.status != AssociationStatus::Found)
        return found.status;
    // The document goes as a GFile: the application gets an absolute path (%f) or a file
    // URI (%u), so a name that begins with '-' is never read as an option. GIO starts the
    // program without a shell, through an intermediate child that exits at once, so the
    // program is not our child, and closes every descriptor above 2 in it.
    const GObjectPtr<GFile> file(g_file_new_for_path(found.document.c_str()));
    GList files{file.get(), nullptr, nullptr};
    GError* rawError = nullptr;
    const bool started = g_app_info_launch(found.application.get(), &files, nullptr, &rawError);
    const std::unique_ptr<GError, GErrorDeleter> error(rawError);
    return started ? AssociationStatus::Found : AssociationStatus::LaunchFailed;
}

} // namespace qv
