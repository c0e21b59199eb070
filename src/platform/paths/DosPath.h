#pragma once

#include "platform/paths/DosPathMemo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The DOS path namespace over the POSIX file system. Inside the program every path is a
// Windows path ('D:\menu\qv.ini', '.\setup\setup.exe'); these functions map them.
// Drive Z: is '/', and the mount that holds the program's own folder is drive D:.
namespace qv::dos {

// The POSIX path of the existing file or folder that a DOS path names. Each component,
// without the blanks and dots that end it (as Windows reads names), is looked up as
// written, then without regard to case (first match in byte order wins). A path without a
// drive is taken from the current directory. UNC paths name nothing.
std::optional<std::string> ResolveExisting(std::string_view dosPath);

// A DOS path that ResolveExisting found to name a regular file, exactly as written, and on
// whose way the file watch has reported nothing since: its POSIX path and the stamp of that
// finding (a later finding of the same path has a new stamp). Nothing when the path was not
// found that way or anything on its way may have changed: then look again.
std::optional<RememberedFile> RememberedRegularFile(std::string_view dosPath);

// The same lookup below a POSIX folder instead of a drive: `relativePath` ('SETUP\QV32.EXE')
// is taken from `posixFolder` and never climbs above it. Nothing for a path with a drive or
// a UNC path.
std::optional<std::string> ResolveExistingIn(const std::string& posixFolder,
                                             std::string_view relativePath);

// The POSIX path for a file to create: every existing folder resolved as above, the last
// component as written (without its trailing blanks and dots). Nothing when a folder on
// the way is missing.
std::optional<std::string> ResolveForCreate(std::string_view dosPath);

// The DOS form of a POSIX path ('/media/cd/menu' -> 'D:\menu', '/home/u' -> 'Z:\home\u').
std::string ToDosPath(std::string_view posixPath);

// The process's current directory in DOS form, and changing it (false when it fails).
// The directory is kept here: read from the system once, then changed only by the two
// setters below, so reading it and resolving relative paths cost no system call. A change
// made behind this layer's back (chdir) is not seen.
std::string CurrentDirectory();
// The current directory as a POSIX path, empty when it has none.
std::string CurrentDirectoryPosix();
// How often the current directory has been changed: while the count stays, the current
// directory read before is still the current one. Costs no lock.
std::uint64_t CurrentDirectoryChanges();
bool SetCurrentDirectory(std::string_view dosPath);
// Changes to a folder given by its POSIX path, as found (false when it fails).
bool SetCurrentDirectoryPosix(const std::string& posixPath);

// The program's folder, in DOS and in POSIX form: the folder that holds the running
// executable, or the disc folder given to UseDiscFolder.
std::string ProgramFolder();
std::string ProgramFolderPosix();
// The folder that holds the running executable, whatever disc is in use.
std::string ExecutableFolderPosix();

// True when the QUORVEL_DRIVE_D override decides drive D: (set, even if empty).
bool HasDriveDOverride();

// Runs the program on a disc that is not its own folder: `programFolder` (a POSIX folder)
// becomes the program's folder and `discRoot` (the same or a folder above it) drive D:.
// Called once at start, before any other thread runs; QUORVEL_DRIVE_D still overrides D:.
void UseDiscFolder(const std::string& discRoot, const std::string& programFolder);

} // namespace qv::dos
