/*
 * Lists the batch files of one configuration by walking the buttons of its screens, which must be
 * filled in beforehand. A file is read at the first BATCH button that leads to it, and later
 * buttons for the same file get the anchor of that entry. The names object has to be the one that
 * served the screens' pictures, since that keeps the new anchors apart from theirs.
 */
#include "authoring/preview/StoryboardBatchFiles.h"

#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "targets/BatchFile.h"

#include <map>

namespace qv {

namespace {

StoryboardBatchFile ReadForStoryboard(const std::string& file) {
    StoryboardBatchFile entry;
    entry.file = file;
    const std::optional<BatchFile> batch = ReadBatchFile(file);
    if (!batch) {
        entry.error = "The batch file cannot be read: a click on the button says it is not found.";
        return entry;
    }
    // The pointers refer to elements of batch->targets, which stays unchanged while the map is in
    // use.
    std::map<std::size_t, const BatchLine*> targets; // by line number
    for (const BatchLine& line : batch->targets)
        targets[line.number] = &line;
    for (std::size_t i = 0; i < batch->lines.size(); ++i) {
        const std::string& text = batch->lines[i];
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        // Blank lines were passed over above, so they count neither as shown nor as left out: with
        // 205 other lines, 200 are stored and moreLines ends at 5.
        if (entry.lines.size() == MaxShownLines) {
            ++entry.moreLines;
            continue;
        }
        StoryboardBatchLine line;
        line.number = i + 1;
        line.text = text;
        if (const auto target = targets.find(line.number); target != targets.end()) {
            line.kind = target->second->kind;
            line.argument = target->second->argument;
            line.remark = IsRemark(*target->second);
        }
        entry.lines.push_back(std::move(line));
    }
    return entry;
}

} // namespace

void AddBatchFiles(StoryboardConfiguration& configuration, PreviewFileNames& names) {
    std::map<std::string, std::size_t> byFile; // folded POSIX path (or DOS path) -> index
    for (StoryboardScreen& screen : configuration.screens)
        for (StoryboardButton& button : screen.buttons) {
            if (button.kind != "BATCH" || button.target.empty())
                continue;
            // Two spellings that resolve to one path share a key; a target that resolves to
            // nothing is keyed by its own text.
            const std::optional<std::string> posix = dos::ResolveExisting(button.target);
            const std::string key = FoldCase(posix ? *posix : button.target);
            // The size before the push_back below is the index the new entry will get, 0 for the
            // first file. An index stays good when the vector grows, where a pointer would not.
            auto [found, added] = byFile.try_emplace(key, configuration.batchFiles.size());
            if (added) {
                StoryboardBatchFile entry = ReadForStoryboard(button.target);
                // A name of the picture kind that no picture takes: its stem is unique among
                // the anchors, which are the pictures' stems.
                const std::string name = names.Take(LowerCase("batch-" + button.target), "png");
                entry.anchor = name.substr(0, name.rfind('.'));
                configuration.batchFiles.push_back(std::move(entry));
            }
            button.batchAnchor = configuration.batchFiles[found->second].anchor;
        }
}

} // namespace qv
