#pragma once

#include <string>
#include <string_view>

// Documents and the programs the desktop opens them with (GIO: the document's content
// type and that type's default application). Status values follow the codes Windows
// programs test for: above 32 is success, 31 means no association, 2 a missing document.
namespace qv {

namespace AssociationStatus {
inline constexpr int Found = 33;
inline constexpr int NoAssociation = 31;
inline constexpr int FileNotFound = 2;
inline constexpr int LaunchFailed = 0;
} // namespace AssociationStatus

struct AssociationLookup {
    int status{AssociationStatus::FileNotFound};
    // The program in DOS form ('Z:\usr\bin\firefox'); empty unless the status is Found.
    std::string programPath;
};

// How the document's type must match the application's: the type itself, or also a type
// it derives from, as desktops open an unknown kind of text with the text editor.
enum class TypeMatch { OrBaseType, Exact };

// The program that opens a document (a DOS path, relative ones from the current
// directory). Found with the program's absolute path; NoAssociation when the document's
// type has no default application or that application's program cannot be found or named
// as a DOS path; FileNotFound for a missing document, one that is not a regular file, or
// any other failure.
AssociationLookup FindAssociatedProgram(std::string_view dosDocumentPath,
                                        TypeMatch match = TypeMatch::OrBaseType);

// Opens a document with its default application, which gets it as a file name or URI
// (never as an option) and outlives this process. Found (above 32) once the application
// has been started; NoAssociation, FileNotFound as above; LaunchFailed when the start
// fails.
int OpenWithAssociation(std::string_view dosDocumentPath);

} // namespace qv
