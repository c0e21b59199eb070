// BATCH targets: a text file of targets, one per line, run one after the other until one
// fails.
#include "platform/base/ProductTitles.h"
#include "targets/BatchFile.h"
#include "targets/ProcessLaunchTarget.h"

namespace qv {

void ProcessBatchTarget(const LaunchContext& context, const std::string& batchFile) {
    const std::optional<BatchFile> batch = ReadBatchFile(batchFile);
    if (!batch) {
        context.host.ShowMessage("Batch file (" + batchFile + ") not found.",
                                 ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
        return;
    }
    for (const BatchLine& line : batch->targets) {
        // Nothing more is started once the program ends.
        if (context.host.ProgramEnding() || !ProcessLaunchTarget(context, line.kind, line.argument))
            return;
    }
}

} // namespace qv
