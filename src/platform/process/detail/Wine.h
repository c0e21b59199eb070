#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

// What the start needs to know of wine, which runs Windows programs here. Internal to the
// platform layer.
namespace qv::wine {

// The processor a Windows program is built for.
enum class Machine {
    I386,   // 32-bit x86; also 16-bit programs (no PE header), which only 32-bit wine runs
    X86_64, // 64-bit x86
    Arm,    // 32-bit ARM (Thumb-2)
    Arm64,  // 64-bit ARM
    Other,  // a PE machine type of another processor
};

// The machine of the Windows program (a file starting with "MZ") at the POSIX path: the
// machine field of the PE header at the offset that the DOS header gives. A file without
// a PE header is a 16-bit program (I386). Nothing when the file cannot be read.
std::optional<Machine> ProgramMachine(const std::string& path);

// The name of a machine in a message ("32-bit", "64-bit", ...).
const char* MachineName(Machine machine);

// The machines that the wine at `winePath` (a POSIX path, links followed) can run, from the
// parts installed beside it: each `<arch>-windows/ntdll.dll` of its library folders with
// the `<arch>-unix/ntdll.so` that loads it (or, for 32-bit programs, a 64-bit part with
// wow64.dll). Nothing when no such layout is found (an older or unusual installation):
// then nothing can be told and every program is tried.
std::optional<std::set<Machine>> RunnableMachines(const std::string& winePath);

// Points drive D: of the wine prefix (dosdevices/d:) at `discRoot` (a POSIX folder), so
// that a Windows program sees the disc on the drive that the menu calls D:. A d: that is a
// link is pointed anew; one that is a folder or file of its own is left alone. A prefix
// without dosdevices (not made by wine yet) gets wine's own C: (../drive_c) and Z: ('/')
// beside it, which wine makes only where it makes the folder. True when D: of the prefix
// leads to the disc afterwards.
bool LinkDiscDrive(const std::string& prefix, const std::string& discRoot);

} // namespace qv::wine
