#include "platform/media/MountTable.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv {
namespace {

TEST(MountTable, GivesTheLongestMountPointAndReadsTheTableOnlyAfterAChange) {
    EXPECT_EQ(mounts::MountPointOf("/"), "/");
    EXPECT_EQ(mounts::MountPointOf("/proc/self"), "/proc");
    EXPECT_EQ(mounts::MountPointOf("/procfs"), "/"); // a prefix of the name is no mount
    const unsigned long reads = mounts::ReadCount();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(mounts::MountPointOf("/proc/self"), "/proc");
    EXPECT_EQ(mounts::ReadCount(), reads);
}

// Mounting needs a mount namespace of its own, so a child process makes one (and skips
// where it may not). The child also shows that a forked process gets a table of its own.
TEST(MountTable, SeesAMountAndAnUnmountAtOnce) {
    test::ScratchDir dir;
    const std::string point = dir.file("mnt");
    ASSERT_EQ(::mkdir(point.c_str(), 0700), 0);
    const std::string parent = mounts::MountPointOf(dir.path().string());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        if (mounts::MountPointOf(point) != parent)
            ::_exit(1);
        if (::mount("qv-test", point.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        if (mounts::MountPointOf(point + "/x") != point)
            ::_exit(2);
        if (::umount(point.c_str()) != 0 || mounts::MountPointOf(point + "/x") != parent)
            ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's table is its own and still right.
    EXPECT_EQ(mounts::MountPointOf(point), parent);
}

} // namespace
} // namespace qv
