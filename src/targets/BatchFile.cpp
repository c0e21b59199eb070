/*
 * Reads a batch file into its lines and its comma-separated targets. The bytes are decoded first
 * and split afterwards, so line ends and commas are looked for in decoded text. Each line is kept,
 * but only one with a comma becomes a target, numbered by its place among all lines.
 */
#include "targets/BatchFile.h"

#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"
#include "services/QVUtilities.h"

namespace qv {

namespace {

std::optional<std::string> ReadWholeFile(std::string_view dosPath) {
    const std::optional<std::string> posix = dos::ResolveExisting(dosPath);
    if (!posix)
        return std::nullopt;
    std::optional<FileSnapshot> file = ReadRegularFile(*posix);
    if (!file)
        return std::nullopt;
    return std::move(file->bytes);
}

// Lines end at CR LF or at a lone CR; a lone LF stays inside its line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into the caller's text, which must outlive them. "A\r\nB\rC\nD" gives "A",
    // "B" and "C\nD"; a line end at the very end adds no empty line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::optional<BatchFile> ReadBatchFile(std::string_view dosPath) {
    const std::optional<std::string> bytes = ReadWholeFile(dosPath);
    if (!bytes)
        return std::nullopt;
    const std::string text = DecodeCodePage(*bytes, SystemCodePage());
    BatchFile batch;
    std::size_t number = 0;
    for (std::string_view line : SplitLines(text)) {
        ++number;
        batch.lines.emplace_back(line);
        // The splitter has already consumed the LF of each CR LF, so one found here ends no line.
        if (line.find('\n') != std::string_view::npos)
            batch.hasLoneLineFeeds = true;
        // Only the first comma separates: "run, a.exe, b" gives kind "RUN" and argument "a.exe,
        // b".
        const auto comma = line.find(',');
        if (comma == std::string_view::npos)
            continue; // blank lines and remarks
        batch.targets.push_back({number, std::string(TrimBlanks(UpperCase(line.substr(0, comma)))),
                                 std::string(TrimBlanks(line.substr(comma + 1)))});
    }
    return batch;
}

bool IsRemark(const BatchLine& line) {
    // ReadBatchFile has upper-cased the kind, so "rem" matches too. The blank or tab after REM
    // keeps a kind such as "REMOVE" from counting as a remark.
    const std::string_view kind = line.kind;
    return kind.starts_with(';') || kind.starts_with('#') || kind.starts_with("::") ||
           kind == "REM" || kind.starts_with("REM ") || kind.starts_with("REM\t");
}

} // namespace qv
