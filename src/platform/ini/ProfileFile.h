#pragma once

#include "platform/ini/IniFileCache.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The profile functions over INI files at POSIX paths, with the buffer semantics of the
// Windows functions: sizes and counts are in characters of the 8-bit (system code page)
// form, and a text never ends in the middle of a character.
// The functions that take a path are the system's: on Linux the program's own INI engine
// (IniDocument, parsed once into the cache and checked on every call), on Windows the
// profile functions themselves (GetPrivateProfileStringA and its kin), where the cache
// holds nothing. Those that take a document are the program's engine on every system.
namespace qv::profile {

struct BufferText {
    std::string text; // UTF-8
    int count{0};     // characters given, counted in the 8-bit form
};

// A key's value (one pair of quotes dropped), or `defaultValue` without its trailing
// blanks when the file, section or key is missing; cut to bufferChars - 1 characters.
BufferText GetString(IniFileCache& cache, const std::string& path, std::string_view section,
                     std::string_view key, std::string_view defaultValue, std::size_t bufferChars);

// The lines of a section, each followed by a NUL. When they do not fit in bufferChars
// (which also holds the final NUL), the text ends with what fits of the first line that
// does not, without its NUL, and the count is bufferChars - 2.
BufferText GetSection(IniFileCache& cache, const std::string& path, std::string_view section,
                      std::size_t bufferChars);

// Whether the section read above would give at least one whole line with its NUL.
bool SectionGivesLine(IniFileCache& cache, const std::string& path, std::string_view section,
                      std::size_t bufferChars);

// Whether there is a file at the path for the reads above to read.
bool FilePresent(IniFileCache& cache, const std::string& path);

// The same reads on a document already loaded (nullptr: no file).
BufferText GetString(const IniDocument* doc, std::string_view section, std::string_view key,
                     std::string_view defaultValue, std::size_t bufferChars);
BufferText GetSection(const IniDocument* doc, std::string_view section, std::size_t bufferChars);
// Whether that section read would give at least one whole line with its NUL (the section
// exists and its first line fits), without making the text.
bool SectionGivesLine(const IniDocument* doc, std::string_view section, std::size_t bufferChars);
// A key of a section already found in the document (its SectionNumber; nothing: missing).
BufferText GetStringIn(const IniDocument* doc, std::optional<std::size_t> sectionNumber,
                       std::string_view key, std::string_view defaultValue,
                       std::size_t bufferChars);

// Several keys of a section already found, in one pass over its lines: for each, what
// GetStringIn with no default gives, or nothing when the key (or the section) is missing.
std::vector<std::optional<BufferText>> GetStringsIn(const IniDocument* doc,
                                                    std::optional<std::size_t> sectionNumber,
                                                    std::span<const std::string_view> keys,
                                                    std::size_t bufferChars);
// The same texts as views (IniDocument::FindViewsIn), cut as GetStringsIn cuts them.
void GetTextViewsIn(const IniDocument* doc, std::optional<std::size_t> sectionNumber,
                    const IniKeyNames& keys, std::size_t bufferChars,
                    std::span<std::optional<std::string_view>> texts,
                    IniDocument::DecodedTexts& decoded);
// What GetStringIn gives for a missing key with this default: without its trailing blanks,
// cut to the buffer (empty when that leaves no character).
std::string_view DefaultText(std::string_view defaultValue, std::size_t bufferChars);

// The texts alone of that read, for names folded once.
std::vector<std::optional<std::string>> GetTextsIn(const IniDocument* doc,
                                                   std::optional<std::size_t> sectionNumber,
                                                   const IniKeyNames& keys,
                                                   std::size_t bufferChars);

// Sets a key, creating the file, the section and the key as needed. Every other line of
// the file stays byte for byte, in the file's encoding. The file is replaced atomically.
bool WriteString(IniFileCache& cache, const std::string& path, std::string_view section,
                 std::string_view key, std::string_view value);

// Removes every key (and comment) of a section, keeping its header and blank lines; a
// missing section (in a missing file too) is created empty, as a new section is written.
bool EmptySection(IniFileCache& cache, const std::string& path, std::string_view section);

// Creates an empty file when none exists; false when that fails. On a file system mounted
// read-only (a disc) nothing is tried: false at once.
bool CreateEmptyFile(const std::string& path);

// Replaces a file's content atomically: a temporary file in the same folder, flushed to
// the disk, then renamed over the file. Keeps the mode of an existing file. Without
// `flushToDisk`, for files that can be made again, nothing waits for the disk: readers
// still see the old or the new content, but a crash may lose the new one.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           bool flushToDisk = true);

} // namespace qv::profile
