#pragma once

#include "platform/text/KeyedCollection.h"

#include <string>
#include <string_view>

// Small stateless helpers shared by the whole program: the OS version text, DOS path
// handling, file and directory tests through bitshim, text replacement and lookups.
namespace qv {

std::string GetOSVersionText();

std::string NormalizePath(std::string_view path);
std::string JoinPath(std::string_view a, std::string_view b);
std::string DriveOf(std::string_view path);
std::string PathOf(std::string_view path);
std::string ExtensionOf(std::string_view fileName);

bool DirExists(std::string_view path);   // throws: empty path (5), bitshim missing (53/48)
bool DriveExists(std::string_view path); // as DirExists on the drive's root
bool FileExists(std::string_view path);  // never throws

// The text without the spaces at either end (only spaces: the definition files' texts are
// trimmed so).
std::string_view TrimBlanks(std::string_view text);

// A text in single quotes, for a message or a report: '12pt'.
inline std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// compare 0: exact; 1: letters compared without regard to case.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view repl,
                        int compare = 0);

// On a tie both give the second argument.
template <typename T> T MaxOf(T a, T b) {
    return a > b ? a : b;
}
template <typename T> T MinOf(T a, T b) {
    return a < b ? a : b;
}

// The item under the key, or nullptr for a missing key (where KeyedCollection::Item raises
// the invalid-argument error).
template <typename T>
const T* LookupItem(const KeyedCollection<T>& collection, std::string_view key) {
    return collection.Find(key);
}

} // namespace qv
