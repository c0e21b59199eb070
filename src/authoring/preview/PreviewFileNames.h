#pragma once

#include <set>
#include <string>
#include <string_view>

namespace qv {

// The stem of a file name for a screen spec: the spec file's folder and name without its
// extension, then the section, in lower case ('.\english\qv.ini|Main' -> 'english-qv-main').
// Only ASCII letters and digits are kept; every other run of characters becomes one '-'.
// Never empty and at most MaxStemLength characters long.
std::string FileStemForSpec(std::string_view spec);

// Hands out file names for the files of one output folder, each unique without regard to
// case (the folder may lie on a file system that ignores it): a stem taken already gets a
// number ('qv-Main-2'). The names hold only ASCII letters, digits, '-' and the extension's
// '.', so none can leave the folder or hide.
class PreviewFileNames {
public:
    static constexpr std::size_t MaxStemLength = 80;

    // A new name made of the stem (cleaned as FileStemForSpec cleans) and the extension
    // ("png").
    std::string Take(std::string_view stem, std::string_view extension);

private:
    std::set<std::string> m_taken; // in lower case
};

} // namespace qv
