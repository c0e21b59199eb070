/*
 * Checks the lock that keeps a second copy of the program from starting. InstanceLock::Acquire()
 * locks quorvel.lock in XDG_RUNTIME_DIR if that is usable, or else in the quorvel folder below
 * XDG_STATE_HOME, and returns null while another holder has it. The lock lasts as long as the
 * returned object. The tests point both variables into a scratch folder, so a copy of the program
 * in use on the machine doesn't disturb them.
 */
#include "platform/system/InstanceLock.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace qv {
namespace {

// Whether some open file holds the lock on `path` (a second open of the file conflicts
// with it, in this process as in any other).
bool IsLocked(const std::string& path) {
    // Without O_CREAT the probe leaves no file behind, and a missing file counts as not locked.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only EWOULDBLOCK means that someone else holds the lock. errno is read before close() can
    // change it, and a lock won here goes again with that close().
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

TEST(InstanceLock, OnlyOneHolderAtATime) {
    test::ScratchDir dir;
    test::ScopedVariable runtime("XDG_RUNTIME_DIR", dir.path().string());
    test::ScopedVariable state("XDG_STATE_HOME", dir.file("state"));
    auto first = InstanceLock::Acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "quorvel.lock"));
    EXPECT_EQ(InstanceLock::Acquire(), nullptr);
    // Another process sees the lock as well.
    const std::string probe = "flock -n " + dir.file("quorvel.lock") + " true";
    // With -n the flock tool gives up at once with a failure status instead of waiting for the
    // lock.
    EXPECT_NE(std::system(probe.c_str()), 0);
    first.reset();
    EXPECT_NE(InstanceLock::Acquire(), nullptr);
}

TEST(InstanceLock, WithoutARuntimeFolderTheStateFolderHoldsTheLock) {
    test::ScratchDir dir;
    test::ScopedVariable runtime("XDG_RUNTIME_DIR", dir.file("missing"));
    test::ScopedVariable state("XDG_STATE_HOME", dir.file("state"));
    auto lock = InstanceLock::Acquire();
    ASSERT_NE(lock, nullptr);
    // The test creates neither of these folders: Acquire has to make both.
    const auto folder = dir.path() / "state" / "quorvel";
    EXPECT_TRUE(std::filesystem::exists(folder / "quorvel.lock"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(InstanceLock::Acquire(), nullptr);
}

TEST(InstanceLock, OnlyAWritableRuntimeFolderTakesTheLockFromTheStateFolder) {
    test::ScratchDir dir;
    std::filesystem::create_directory(dir.file("writable"));
    std::filesystem::create_directory(dir.file("read-only"));
    std::filesystem::permissions(dir.file("read-only"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    dir.write("file", "");
    // Root may write in spite of the mode bits, so for root the read-only folder is a usable one.
    const bool mayWriteAnywhere = geteuid() == 0;
    // An empty optional unsets the variable, which is a different case from setting it to an empty
    // string.
    struct Case {
        const char* what;
        std::optional<std::string> runtime;
        bool inRuntimeFolder;
    };
    const Case cases[] = {
        {"unset", std::nullopt, false},
        {"empty", "", false},
        {"relative", "writable", false},
        {"missing", dir.file("missing"), false},
        {"a file", dir.file("file"), false},
        {"read-only", dir.file("read-only"), mayWriteAnywhere},
        {"writable", dir.file("writable"), true},
        {"writable, with a slash", dir.file("writable") + "/", true},
    };
    const std::string stateLock = dir.file("state/quorvel/quorvel.lock");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedVariable state("XDG_STATE_HOME", dir.file("state"));
        test::ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime);
        // Released at the end of each pass. If it lived on, the next case that falls back to the
        // same state folder would get null.
        const auto lock = InstanceLock::Acquire();
        ASSERT_NE(lock, nullptr);
        // The value is only dereferenced for cases that have one. With the trailing slash the path
        // holds "//", which names the same file.
        const std::string held = c.inRuntimeFolder ? *c.runtime + "/quorvel.lock" : stateLock;
        EXPECT_TRUE(IsLocked(held)) << held;
        if (c.inRuntimeFolder) {
            // The file may be there from an earlier case, so it is the lock that is tested and not
            // its existence.
            EXPECT_FALSE(IsLocked(stateLock));
        }
        // Never unguarded: a second copy is refused.
        EXPECT_EQ(InstanceLock::Acquire(), nullptr);
    }
}

TEST(InstanceLock, ARuntimeFolderMadeAfterTheFirstCopyStartedLetsNoSecondOneIn) {
    test::ScratchDir dir;
    test::ScopedVariable runtime("XDG_RUNTIME_DIR", dir.file("run"));
    test::ScopedVariable state("XDG_STATE_HOME", dir.file("state"));
    auto first = InstanceLock::Acquire();
    ASSERT_NE(first, nullptr);
    // The first copy's toolkit makes the runtime folder as it starts.
    std::filesystem::create_directory(dir.file("run"));
    // The first copy holds the state folder's lock, though the runtime folder would now be chosen.
    // Acquire must therefore look at the state lock too, and do so before it creates a file in the
    // runtime folder.
    EXPECT_EQ(InstanceLock::Acquire(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("run/quorvel.lock")));
    first.reset();
    // With the old holder gone, the same settings now lead to the runtime folder.
    const auto later = InstanceLock::Acquire();
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(IsLocked(dir.file("run/quorvel.lock")));
    EXPECT_EQ(InstanceLock::Acquire(), nullptr);
}

} // namespace
} // namespace qv
