/*
 * Checks that InstanceLock::Acquire gives the lock to one holder at a time and null to the next,
 * and where the lock file is put. Each test points the XDG variables at a scratch folder before
 * its first Acquire, since the folder is chosen from them.
 */
#include "platform/InstanceLock.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace qv {
namespace {

// Sets a variable for one scope; the destructor restores the old value, or unsets the variable if
// there was none. The name is kept as a pointer, so pass a literal.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(InstanceLock, OnlyOneHolderAtATime) {
    test::ScratchDir dir;
    EnvironmentVariable runtime("XDG_RUNTIME_DIR", dir.path().string());
    auto first = InstanceLock::Acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "quorvel.lock"));
    EXPECT_EQ(InstanceLock::Acquire(), nullptr);
    // Another process sees the lock as well.
    const std::string probe = "flock -n " + dir.file("quorvel.lock") + " true";
    EXPECT_NE(std::system(probe.c_str()), 0);
    first.reset();
    EXPECT_NE(InstanceLock::Acquire(), nullptr);
}

TEST(InstanceLock, WithoutARuntimeFolderTheStateFolderHoldsTheLock) {
    test::ScratchDir dir;
    // This folder is never created, so Acquire has to fall back to the state folder.
    EnvironmentVariable runtime("XDG_RUNTIME_DIR", dir.file("missing"));
    EnvironmentVariable state("XDG_STATE_HOME", dir.file("state"));
    auto lock = InstanceLock::Acquire();
    ASSERT_NE(lock, nullptr);
    const auto folder = dir.path() / "state" / "quorvel";
    EXPECT_TRUE(std::filesystem::exists(folder / "quorvel.lock"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(InstanceLock::Acquire(), nullptr);
}

} // namespace
} // namespace qv
