/*
 * Takes DOS paths apart as text, without asking the file system. ReadWrittenPath refuses text that
 * can name nothing, strips the drive and has WrittenComponents split, trim and check the rest. The
 * '.' and '..' kept there take effect only in ApplyComponents, on a stack that the caller may
 * already have filled with a current directory. Components are views into the caller's text, which
 * must outlive them, whereas the stack holds copies.
 */
#include "platform/paths/DosPathText.h"

#include "platform/text/TextCase.h"

namespace qv::dos {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::vector<std::string_view> SplitComponents(std::string_view path, char separator) {
    std::vector<std::string_view> parts;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = begin;
        while (end < path.size() && path[end] != separator &&
               !(separator == '\\' && path[end] == '/'))
            ++end;
        if (end > begin)
            parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

void ApplyComponents(std::vector<std::string>& stack, const std::vector<std::string_view>& parts) {
    for (const auto part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!stack.empty())
                stack.pop_back();
            continue;
        }
        stack.emplace_back(part);
    }
}

void AppendComponents(std::vector<std::string>& stack, std::string_view path, char separator) {
    ApplyComponents(stack, SplitComponents(path, separator));
}

std::string_view WindowsName(std::string_view component) {
    // Without this test the loop below would strip both names to nothing, and '..' would no longer
    // climb.
    if (component == "." || component == "..")
        return component;
    while (!component.empty() && (component.back() == ' ' || component.back() == '.'))
        component.remove_suffix(1);
    return component;
}

bool IsValidComponent(std::string_view name) {
    if (name.empty() || name.size() > MaxComponentLength)
        return false;
    for (const char c : name) {
        // Plain char may be signed: bytes from 0x80 up, as in UTF-8 names, would then be negative
        // and be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
            c == '*')
            return false;
    }
    return true;
}

std::optional<std::vector<std::string_view>> WrittenComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    for (const auto part : SplitComponents(path, '\\')) {
        const std::string_view name = WindowsName(part);
        // A part such as '...' trims to nothing, so 'a\...\b' reads as 'a\b'.
        if (name.empty())
            continue;
        if (name != "." && name != ".." && !IsValidComponent(name))
            return std::nullopt;
        parts.push_back(name);
    }
    return parts;
}

std::optional<WrittenPath> ReadWrittenPath(std::string_view dosPath) {
    if (dosPath.empty() || dosPath.size() > MaxDosPathLength ||
        dosPath.find('\0') != std::string_view::npos || IsUncPath(dosPath))
        return std::nullopt;
    WrittenPath path;
    const bool hasDrive = HasDrive(dosPath);
    if (hasDrive && !IsAsciiLetter(dosPath[0]))
        return std::nullopt;
    const std::string_view rest = hasDrive ? dosPath.substr(2) : dosPath;
    path.drive = hasDrive ? UpperAscii(dosPath[0]) : '\0';
    // 'D:' and 'D:menu' count from a current directory and are relative; 'D:\menu' is not.
    path.relative = rest.empty() || !IsSeparator(rest.front());
    auto components = WrittenComponents(rest);
    if (!components)
        return std::nullopt;
    path.components = std::move(*components);
    // The last component as written: what follows the last separator.
    size_t lastStart = rest.size();
    while (lastStart > 0 && !IsSeparator(rest[lastStart - 1]))
        --lastStart;
    const std::string_view last = WindowsName(rest.substr(lastStart));
    // Read from the text because the component list drops empty parts: 'menu\' still yields the
    // component 'menu', yet no name follows its last separator.
    path.endsWithName = !last.empty() && last != "." && last != "..";
    return path;
}

std::string ShownPath(std::string_view dosPath) {
    if (!HasDrive(dosPath) || (dosPath[0] != 'Z' && dosPath[0] != 'z') ||
        (dosPath.size() > 2 && !IsSeparator(dosPath[2])))
        return std::string(dosPath);
    std::string posix = "/";
    for (const char c : dosPath.substr(2)) {
        const char next = IsSeparator(c) ? '/' : c;
        if (next != '/' || posix.back() != '/')
            posix.push_back(next);
    }
    return posix;
}

} // namespace qv::dos
