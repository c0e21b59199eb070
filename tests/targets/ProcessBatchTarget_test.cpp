/*
 * Runs batch files through ProcessBatchTarget and checks the message boxes: one when the file is
 * not there, none when its lines ask for nothing. The box recorder and the host are built anew for
 * each run, so no run sees the boxes of another.
 */
#include "support/DefinitionDisc.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "targets/ProcessLaunchTarget.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ProcessBatchTargetTest, AMissingBatchFileIsReported) {
    test::DefinitionDisc disc;
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    ProcessBatchTarget({host, {}}, "NOSUCH.BAT");
    test::ExpectOneMessage(
        boxes, {"Batch file (NOSUCH.BAT) not found.", ui::MessageIcon::None, "Quorvel"});
}

TEST(ProcessBatchTargetTest, FilesOfAnyShapeRunWithoutAMessage) {
    // Kinds that do nothing, in every shape of line; the last file holds NUL bytes.
    const std::string files[] = {"", "remark without comma\r\n\r\n",
                                 "screen, x\rhelp ,\r\nBATCH,a\n,b", std::string("\0\0,\r", 4)};
    for (const std::string& text : files) {
        test::DefinitionDisc disc;
        test::RecordingMessageBoxes boxes;
        disc.write("run.bat", text);
        test::RecordingLaunchHost host;
        // Written as run.bat but asked for as RUN.BAT, so the lookup must ignore case.
        ProcessBatchTarget({host, {}}, "RUN.BAT");
        EXPECT_TRUE(boxes.shown.empty()) << text;
    }
}

} // namespace
} // namespace qv
