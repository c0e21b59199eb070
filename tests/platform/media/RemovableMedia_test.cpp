/*
 * Checks which mount points count as removable media, first on a fixed list and then on the mounts
 * of the running process.
 */
#include "platform/media/RemovableMedia.h"

#include <gtest/gtest.h>

namespace {

TEST(RemovableMedia, AreTheMountsBelowTheDesktopsMediaFoldersEachOnce) {
    const std::vector<std::string> points = {
        "/",           "/media",       "/run/media",          "/run/media/ann/PRODUCT CD",
        "/mnt/cdrom",  "/media/cdrom", "/mediax/cd",          "/run/mediakit/x",
        "/home/media", "/media/cdrom", "/run/media/ann/STICK"};
    // Results keep the order of first appearance. The media folders themselves are left out, and
    // /mediax/cd only shares the first letters.
    const std::vector<std::string> expected = {"/run/media/ann/PRODUCT CD", "/media/cdrom",
                                               "/run/media/ann/STICK"};
    EXPECT_EQ(qv::media::MediaFoldersAmong(points), expected);
}

TEST(RemovableMedia, TheTableOfThisProcessGivesOnlyMediaFolders) {
    // With nothing mounted there the loop does not run and the test passes.
    for (const std::string& folder : qv::media::MountedMediaFolders())
        EXPECT_TRUE(folder.rfind("/media/", 0) == 0 || folder.rfind("/run/media/", 0) == 0)
            << folder;
}

} // namespace
