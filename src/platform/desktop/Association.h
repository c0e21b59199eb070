#pragma once

#include "platform/base/Result.h"
#include "platform/process/ProcessStart.h"

#include <string>
#include <string_view>

// Documents and the programs the desktop opens them with (GIO: the document's content
// type and that type's default application). A failure's error number is the status that
// Windows programs test for (success is above 32): 31 no association, 2 a missing
// document, 0 a start that failed; its description says why, with GIO's message where
// GIO gave one.
namespace qv {

namespace AssociationStatus {
inline constexpr int Found = 33;
inline constexpr int NoAssociation = 31;
inline constexpr int FileNotFound = 2;
inline constexpr int LaunchFailed = 0;
} // namespace AssociationStatus

// How the document's type must match the application's: the type itself, or also a type
// it derives from, as desktops open an unknown kind of text with the text editor.
enum class TypeMatch { OrBaseType, Exact };

// The program that opens a document (a DOS path, relative ones from the current
// directory): its absolute path in DOS form ('Z:\usr\bin\firefox'). Fails with
// NoAssociation when the document's type has no default application or that
// application's program cannot be found or named as a DOS path; with FileNotFound for a
// missing document, one that is not a regular file, or any other failure.
Result<std::string> FindAssociatedProgram(std::string_view dosDocumentPath,
                                          TypeMatch match = TypeMatch::OrBaseType);

// Opens a document with its default application, which gets it as a file name or URI
// (never as an option) and outlives this process; done once the application has been
// started. Fails with NoAssociation and FileNotFound as above, with LaunchFailed when the
// start fails.
Result<void> OpenWithAssociation(std::string_view dosDocumentPath);

// Starts the document's default application as the desktop does, through its whole desktop
// entry (a wrapper such as 'env A=1 prog' or 'flatpak run ...' included, its field codes
// honoured), with the document as one file name or URI. Gives the pid of the program that
// the entry starts, a child of this process that ProcessExitCode (ProcessQuery.h) answers
// for and that is reaped as `reaping` says; 0 when the desktop started it over D-Bus, so
// that there is no process to wait for. Fails as OpenWithAssociation.
Result<int> StartAssociatedApplication(std::string_view dosDocumentPath, Reaping reaping);

// Starts the default application of the probe document's type (matched as `match` says),
// as StartAssociatedApplication does, with `address` as its one URI, exactly as written.
// Fails as StartAssociatedApplication for the probe document.
Result<int> StartAssociatedApplicationWith(std::string_view dosProbePath, std::string_view address,
                                           TypeMatch match, Reaping reaping);

} // namespace qv
