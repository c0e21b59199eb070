// BATCH targets: a text file of targets, one per line, run one after the other until one
// fails.
#include "platform/CodePage.h"
#include "platform/DosPath.h"
#include "platform/ProductTitles.h"
#include "platform/RegularFile.h"
#include "platform/TextCase.h"
#include "services/QVUtilities.h"
#include "targets/ProcessLaunchTarget.h"

#include <optional>
#include <vector>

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

void ProcessBatchTarget(const LaunchContext& context, const std::string& batchFile) {
    const std::optional<std::string> bytes = ReadWholeFile(batchFile);
    if (!bytes) {
        context.host.ShowMessage("Batch file (" + batchFile + ") not found.",
                                 ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
        return;
    }
    const std::string text = DecodeCodePage(*bytes, SystemCodePage());
    for (std::string_view line : SplitLines(text)) {
        const auto comma = line.find(',');
        if (comma == std::string_view::npos)
            continue; // blank lines and remarks
        const std::string kind(TrimBlanks(UpperCase(line.substr(0, comma))));
        const std::string argument(TrimBlanks(line.substr(comma + 1)));
        if (!ProcessLaunchTarget(context, kind, argument))
            return;
    }
}

} // namespace qv
