#include "platform/paths/DosPath.h"
#include "platform/system/SystemInfo.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    WindowsDirectoryPosix();
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Without XDG_STATE_HOME (or with a relative one) the default below the home folder.
    state.Set("relative");
    const ScopedVariable home("HOME", folder.string());
    EXPECT_EQ(WindowsDirectoryPosix(),
              (folder / ".local" / "state" / "quorvel" / "windows").string());
}

TEST(SystemInfo, AWindowsDirectoryThatIsALinkIsRefused) {
    const test::ScratchDir scratch;
    const fs::path folder = fs::canonical(scratch.path());
    const ScopedVariable windir("QUORVEL_WINDIR", std::nullopt);
    const ScopedVariable state("XDG_STATE_HOME", (folder / "state").string());
    const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable temporary("TMPDIR", (folder / "tmp").string());
    fs::create_directories(folder / "tmp");
    fs::create_directories(folder / "state/quorvel");
    fs::create_directories(folder / "elsewhere");
    ::chmod((folder / "elsewhere").c_str(), 0755);
    const std::string own =
        (folder / "tmp").string() + "/quorvel-" + std::to_string(::geteuid()) + "/windows";
    struct stat st {};
    for (const char* link : {"state/quorvel/windows", "state/quorvel"}) {
        SCOPED_TRACE(link);
        fs::remove_all(folder / "state");
        fs::create_directories(folder / "state/quorvel");
        fs::remove_all(folder / link);
        fs::create_directory_symlink(folder / "elsewhere", folder / link);
        // The linked folder is left alone; a private folder of the user's own is used.
        EXPECT_EQ(WindowsDirectoryPosix(), own);
        ASSERT_EQ(::stat((folder / "elsewhere").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u);
        EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
        EXPECT_EQ(std::string(std::getenv("QUORVEL_WINDIR")), own);
    }
    if (::geteuid() == 0) {
        // A folder of another user's is not taken either (only root can make one here).
        fs::remove_all(folder / "state");
        const fs::path others = folder / "state/quorvel/windows";
        fs::create_directories(others);
        ASSERT_EQ(::chmod(others.c_str(), 0755), 0);
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
        EXPECT_EQ(WindowsDirectoryPosix(), own);
        ASSERT_EQ(::stat(others.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u);
    }
}

TEST(SystemInfo, WithoutAHomeTheWindowsDirectoryIsAPrivateFolderAllTheSame) {
    const test::ScratchDir scratch;
    const fs::path folder = fs::canonical(scratch.path());
    const ScopedVariable windir("QUORVEL_WINDIR", std::nullopt);
    const ScopedVariable state("XDG_STATE_HOME", std::nullopt);
    const ScopedVariable home("HOME", "relative/home");
    fs::create_directories(folder / "run");
    ::chmod((folder / "run").c_str(), 0700);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", (folder / "run").string());
    const ScopedVariable temporary("TMPDIR", (folder / "tmp").string());
    struct stat st {};
    // The runtime folder's first.
    const fs::path inRuntime = folder / "run/quorvel/windows";
    EXPECT_EQ(WindowsDirectoryPosix(), inRuntime.string());
    ASSERT_EQ(::stat(inRuntime.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Without one, the user's own folder in the temporary folder.
    runtime.Set(std::nullopt);
    fs::create_directories(folder / "tmp");
    const fs::path inTemporary =
        folder / "tmp" / ("quorvel-" + std::to_string(::geteuid())) / "windows";
    EXPECT_EQ(WindowsDirectoryPosix(), inTemporary.string());
    EXPECT_EQ(WindowsDirectory(), dos::ToDosPath(inTemporary.string()));
    ASSERT_EQ(::stat(inTemporary.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(inTemporary.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(std::string(std::getenv("QUORVEL_WINDIR")), inTemporary.string());
    // None at all: no folder, and nothing in QUORVEL_WINDIR.
    temporary.Set((folder / "no-such-file/x").string());
    std::ofstream(folder / "no-such-file");
    EXPECT_EQ(WindowsDirectoryPosix(), "");
    EXPECT_EQ(WindowsDirectory(), "");
    EXPECT_EQ(std::getenv("QUORVEL_WINDIR"), nullptr);
}

} // namespace
} // namespace qv::sys
