/*
 * Checks how a kernel release string becomes version numbers, and where the folder that serves as
 * the Windows directory lies. WindowsDirectoryPosix() does more than return a path: it creates the
 * folder, limits it to its owner and publishes it in QUORVEL_WINDIR. The test points the variables
 * it depends on into a scratch folder.
 */
#include "platform/paths/DosPath.h"
#include "platform/system/SystemInfo.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qv::sys {
namespace {

using test::ScopedVariable;

TEST(SystemInfo, OsVersionFromTheKernelRelease) {
    struct Case {
        const char* release;
        uint32_t major, minor, build;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.90.1-microsoft-standard-WSL2", 5, 15, 90},
        {"6.8", 6, 8, 0},
        {"4", 4, 0, 0},
        {"", 0, 0, 0},
        {"x.y.z", 0, 0, 0},
        {"99999999999.2.70000", 4294967295u, 2, 70000},
    };
    for (const auto& c : cases) {
        const OsVersion version = OsVersionFromRelease(c.release);
        EXPECT_EQ(version.majorVersion, c.major) << c.release;
        EXPECT_EQ(version.minorVersion, c.minor) << c.release;
        EXPECT_EQ(version.buildNumber, c.build) << c.release;
        EXPECT_EQ(version.platformId, PlatformLinux);
    }
    EXPECT_EQ(GetOsVersion().platformId, PlatformLinux);
}

TEST(SystemInfo, WindowsDirectoryIsAPrivateStateFolder) {
    const test::ScratchDir scratch;
    ASSERT_FALSE(scratch.path().empty());
    const fs::path folder = fs::canonical(scratch.path());
    // Unset at first, so the value read further down can only come from the call.
    const ScopedVariable windir("QUORVEL_WINDIR", std::nullopt);
    const ScopedVariable state("XDG_STATE_HOME", (folder / "state").string());
    const fs::path expected = folder / "state" / "quorvel" / "windows";
    EXPECT_EQ(WindowsDirectoryPosix(), expected.string());
    EXPECT_EQ(WindowsDirectory(), dos::ToDosPath(expected.string()));
    struct stat st {};
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_NE(std::getenv("QUORVEL_WINDIR"), nullptr);
    EXPECT_EQ(std::string(std::getenv("QUORVEL_WINDIR")), expected.string());

    // A folder that exists with wider rights is made private again.
    ::chmod(expected.c_str(), 0755);
    // Called for its effect on the rights alone.
    WindowsDirectoryPosix();
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Without XDG_STATE_HOME (or with a relative one) the default below the home folder.
    state.Set("relative");
    const ScopedVariable home("HOME", folder.string());
    // QUORVEL_WINDIR still holds the first folder at this point, yet the result follows HOME: the
    // variable is an output and doesn't steer the lookup.
    EXPECT_EQ(WindowsDirectoryPosix(),
              (folder / ".local" / "state" / "quorvel" / "windows").string());
}

} // namespace
} // namespace qv::sys
