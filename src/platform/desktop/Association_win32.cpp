// The program Windows opens a document with (FindExecutableA), and opening the document
// with it (ShellExecuteA).
#include "platform/desktop/Association.h"
#include "platform/text/AnsiText.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace qv {
namespace {

int StatusOf(INT_PTR code) {
    if (code > 32)
        return AssociationStatus::Found;
    if (code == SE_ERR_NOASSOC)
        return AssociationStatus::NoAssociation;
    return AssociationStatus::FileNotFound;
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

AssociationLookup FindAssociatedProgram(std::string_view dosDocumentPath, TypeMatch /*match*/) {
    if (dosDocumentPath.empty() || HasNul(dosDocumentPath))
        return {};
    const ComApartment apartment;
    char program[MAX_PATH + 1] = {};
    const INT_PTR code = reinterpret_cast<INT_PTR>(
        FindExecutableA(ToAnsi(dosDocumentPath).c_str(), nullptr, program));
    const int status = StatusOf(code);
    if (status != AssociationStatus::Found)
        return {status, {}};
    return {status, FromAnsi(program)};
}

int OpenWithAssociation(std::string_view dosDocumentPath) {
    if (dosDocumentPath.empty() || HasNul(dosDocumentPath))
        return AssociationStatus::FileNotFound;
    const ComApartment apartment;
    const INT_PTR code = reinterpret_cast<INT_PTR>(ShellExecuteA(
        nullptr, "open", ToAnsi(dosDocumentPath).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (code > 32 || code == SE_ERR_NOASSOC || code == ERROR_FILE_NOT_FOUND ||
        code == ERROR_PATH_NOT_FOUND)
        return StatusOf(code);
    return AssociationStatus::LaunchFailed;
}

} // namespace qv
