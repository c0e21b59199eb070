#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOS paths as text, as Windows reads them, without the file system: separators, drives,
// components, '.' and '..', the names that trailing blanks and dots leave, and the limits.
namespace qv::dos {

// Longest DOS path that names anything (Windows' own limit for extended paths); it also
// keeps a walk of hostile input cheap.
inline constexpr std::size_t MaxDosPathLength = 32767;
// Longest name one component can hold.
inline constexpr std::size_t MaxComponentLength = 255;

// '\' and '/' both separate components.
inline bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Whether a path starts with a drive ('D:', 'D:\menu'); the letter is not checked.
inline bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':';
}

// Whether a path starts with two separators, as a network share ('\\server\share') does.
inline bool IsUncPath(std::string_view path) {
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// The non-empty components of a path. With '\' as the separator, '/' separates too.
std::vector<std::string_view> SplitComponents(std::string_view path, char separator);

// Applies components to a stack of folders: '.' stays, '..' goes up one folder and never
// above the root, any other name goes down into it.
void ApplyComponents(std::vector<std::string>& stack, const std::vector<std::string_view>& parts);
// The same for a path as text.
void AppendComponents(std::vector<std::string>& stack, std::string_view path, char separator);

// The name a written component stands for: Windows drops the blanks and dots that end it
// ('m.ini ' and 'm.ini.' are 'm.ini'), but '.' and '..' keep their meaning. A component of
// blanks and dots alone becomes empty.
std::string_view WindowsName(std::string_view component);

// Whether a name can be a Windows file name: not empty, at most MaxComponentLength bytes,
// and none of the control characters and '<', '>', ':', '"', '|', '?', '*' (the wildcards
// never name a file there).
bool IsValidComponent(std::string_view name);

// The components of a written path as Windows reads them (WindowsName; those that end up
// empty are skipped), '.' and '..' not yet applied. Nothing when one of the names can be
// no file name.
std::optional<std::vector<std::string_view>> WrittenComponents(std::string_view path);

// A DOS path as written, taken apart.
struct WrittenPath {
    char drive{'\0'};         // its drive letter in upper case; '\0' when it names none
    bool relative{false};     // it does not start at its drive's root
    bool endsWithName{false}; // its last component is a name (not '.', '..', nor empty)
    std::vector<std::string_view> components; // WrittenComponents of what follows the drive
};

// How messages show a path that the menu found (a program, a folder): one on drive Z:, the
// POSIX root, as its POSIX path ('Z:\usr\bin\vim' is '/usr/bin/vim'), as a Linux user
// knows it; any other (the disc's D:, a relative one, an empty one) as it is.
std::string ShownPath(std::string_view dosPath);

// Nothing for a path that names nothing wherever it is taken from: empty, longer than
// MaxDosPathLength, holding a NUL, a network share, a drive that is no letter, or a
// component that can be no file name.
std::optional<WrittenPath> ReadWrittenPath(std::string_view dosPath);

} // namespace qv::dos
