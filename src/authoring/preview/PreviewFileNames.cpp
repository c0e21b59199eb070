#include "authoring/preview/PreviewFileNames.h"

#include "platform/text/TextCase.h"
#include "services/QVUniqueUtils.h"

namespace qv {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The parts joined by '-', every other character run turned into one '-', no '-' at either
// end, cut to `limit`; "screen" when nothing is left.
std::string CleanStem(std::string_view text, std::size_t limit) {
    std::string stem;
    bool pendingDash = false;
    for (const char c : text) {
        if (!IsAsciiAlnum(c)) {
            pendingDash = !stem.empty();
            continue;
        }
        if (pendingDash && stem.size() + 2 <= limit)
            stem += '-';
        pendingDash = false;
        if (stem.size() >= limit)
            break;
        stem += c;
    }
    return stem.empty() ? std::string("screen") : stem;
}

// The last folder and the file name without its extension of a DOS or POSIX path.
std::string FolderAndName(std::string_view file) {
    std::string_view name = file;
    std::string_view folder;
    const std::size_t slash = file.find_last_of("\\/:");
    if (slash != std::string_view::npos) {
        name = file.substr(slash + 1);
        const std::string_view before = file.substr(0, slash);
        const std::size_t previous = before.find_last_of("\\/:");
        folder = previous == std::string_view::npos ? before : before.substr(previous + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(folder) + "-" + std::string(name);
}

} // namespace

std::string FileStemForSpec(std::string_view spec) {
    return LowerCase(CleanStem(FolderAndName(SpecFile(spec)) + "-" + SpecSection(spec),
                               PreviewFileNames::MaxStemLength));
}

std::string PreviewFileNames::Take(std::string_view stem, std::string_view extension) {
    const std::string base = CleanStem(stem, MaxStemLength);
    const std::string suffix = "." + CleanStem(extension, 8);
    std::string name = base;
    for (int n = 2;; ++n) {
        if (m_taken.insert(LowerCase(name + suffix)).second)
            return name + suffix;
        name = base + "-" + std::to_string(n);
    }
}

} // namespace qv
