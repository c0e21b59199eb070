// The program Windows opens a document with (FindExecutableA), and opening the document
// with it (ShellExecuteA).
#include "platform/base/Error.h"
#include "platform/desktop/Association.h"
#include "platform/process/ChildHandles.h"
#include "platform/text/AnsiText.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace qv {
namespace {

// A failure of FindExecutableA or ShellExecuteA as the error its status names.
Error FailureOf(INT_PTR code, std::string_view document, const char* step) {
    const std::string name(document);
    if (code == SE_ERR_NOASSOC)
        return Error(AssociationStatus::NoAssociation, "no program is associated with " + name);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return Error(AssociationStatus::FileNotFound, "the document " + name + " is missing");
    return Error(AssociationStatus::LaunchFailed,
                 std::string(step) + " failed for " + name + " (" + std::to_string(code) + ")");
}

bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// The shell's handlers may be COM objects: the calling thread is in an apartment for the
// call (the one it has, when it has one).
class ComApartment {
public:
    ComApartment()
        : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT m_result;
};

} // namespace

Result<std::string> FindAssociatedProgram(std::string_view dosDocumentPath, TypeMatch /*match*/) {
    if (dosDocumentPath.empty() || HasNul(dosDocumentPath))
        return Error(AssociationStatus::FileNotFound, "no document is named");
    const ComApartment apartment;
    char program[MAX_PATH + 1] = {};
    const INT_PTR code = reinterpret_cast<INT_PTR>(
        FindExecutableA(ToAnsi(dosDocumentPath).c_str(), nullptr, program));
    if (code <= 32) {
        // FindExecutableA knows only a missing file and no association; anything else is
        // a document it cannot look at.
        const INT_PTR status = code == SE_ERR_NOASSOC ? code : ERROR_FILE_NOT_FOUND;
        return FailureOf(status, dosDocumentPath, "FindExecutable");
    }
    return FromAnsi(program);
}

Result<void> OpenWithAssociation(std::string_view dosDocumentPath) {
    if (dosDocumentPath.empty() || HasNul(dosDocumentPath))
        return Error(AssociationStatus::FileNotFound, "no document is named");
    const ComApartment apartment;
    const INT_PTR code = reinterpret_cast<INT_PTR>(ShellExecuteA(
        nullptr, "open", ToAnsi(dosDocumentPath).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (code <= 32)
        return FailureOf(code, dosDocumentPath, "ShellExecute");
    return {};
}

namespace {

// Starts `file` (a document or a program) through the shell, with `parameters`, keeping the
// process handle so that its exit code can be asked for; 0 when the shell handed the start
// to a program already running (DDE), with no process of its own.
Result<int> ShellStart(const std::string& file, const std::string& parameters,
                       std::string_view named, Reaping /*reaping*/) {
    const ComApartment apartment;
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = "open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info)) {
        const INT_PTR code = reinterpret_cast<INT_PTR>(info.hInstApp);
        return FailureOf(code > 32 ? 0 : code, named, "ShellExecuteEx");
    }
    if (!info.hProcess)
        return 0;
    const DWORD pid = GetProcessId(info.hProcess);
    if (pid == 0) {
        CloseHandle(info.hProcess);
        return 0;
    }
    // The kept handle answers for the exit code; a child ended is never a zombie here.
    children::Keep(pid, info.hProcess);
    return static_cast<int>(pid);
}

} // namespace

Result<int> StartAssociatedApplication(std::string_view dosDocumentPath, Reaping reaping) {
    if (dosDocumentPath.empty() || HasNul(dosDocumentPath))
        return Error(AssociationStatus::FileNotFound, "no document is named");
    return ShellStart(ToAnsi(dosDocumentPath), {}, dosDocumentPath, reaping);
}

Result<int> StartAssociatedApplicationWith(std::string_view dosProbePath, std::string_view address,
                                           TypeMatch match, Reaping reaping) {
    Result<std::string> program = FindAssociatedProgram(dosProbePath, match);
    if (!program)
        return program.Failure();
    // The address is one argument: it cannot hold a quote or a NUL.
    if (address.empty() || HasNul(address) || address.find('"') != std::string_view::npos)
        return Error(AssociationStatus::LaunchFailed,
                     "the address " + std::string(address) + " cannot be passed on");
    return ShellStart(ToAnsi(program.Value()), "\"" + ToAnsi(address) + "\"", dosProbePath,
                      reaping);
}

} // namespace qv
