#include "platform/paths/DosPath.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/Locale.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv::sys {
namespace {

// Sets or clears environment variables for one test and restores them after.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/qv_sysinfo_XXXXXX";
        if (::mkdtemp(pattern))
            m_path = fs::canonical(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(m_path / name) << text;
        return (m_path / name).string();
    }

private:
    fs::path m_path;
};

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

TEST(SystemInfo, LocaleIdFromName) {
    struct Case {
        const char* name;
        uint32_t lcid;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT", 0x0C07},
        {"de_DE@collation=phonebook", 0x10407},
        {"de_DE.UTF-8@euro", 0x0407},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"es_ES", 0x0C0A},
        {"es_ES@collation=traditional", 0x040A},
        {"ja_JP.eucJP", 0x0411},
        {"ko_KR.UTF-8", 0x0412},
        {"pt_BR", 0x0416},
        {"C", 0x0409},
        {"C.UTF-8", 0x0409},
        {"POSIX", 0x0409},
        {"", 0x0409},
        {"xx_YY", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleIdFromName(c.name), c.lcid) << c.name;
    EXPECT_EQ(LocaleIdFromName(std::string(100000, 'a')), 0u);
    EXPECT_EQ(LocaleIdFromName(std::string("de\0DE", 5)), 0u);
    EXPECT_EQ(LocaleIdFromName("\xff\xfe@=\xc3"), 0u);
}

TEST(SystemInfo, SystemLocaleFromTheFilesThenTheProcess) {
    TempFolder folder;
    ScopedEnvironment env;
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", "fr_FR.UTF-8");
    env.set("LANG", "it_IT.UTF-8");
    const std::string conf = folder.write("locale.conf", "# system\nLANG=\"de_DE.UTF-8\"\n");
    const std::string messagesOnly = folder.write("messages", "LC_MESSAGES='da_DK'\n");
    const std::string empty = folder.write("empty", "LC_TIME=en_GB\n");
    const std::string missing = (folder.path() / "missing").string();

    EXPECT_EQ(SystemLocaleName({conf, messagesOnly}), "de_DE.UTF-8");
    EXPECT_EQ(SystemLocaleName({missing, messagesOnly}), "da_DK");
    EXPECT_EQ(SystemLocaleName({empty, missing}), "fr_FR.UTF-8");
    env.set("LC_ALL", "nl_NL");
    EXPECT_EQ(SystemLocaleName({empty}), "nl_NL");
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    EXPECT_EQ(SystemLocaleName({empty}), "it_IT.UTF-8");
    env.set("LANG", nullptr);
    EXPECT_EQ(SystemLocaleName({empty}), "");
}

TEST(SystemInfo, SystemDefaultLocaleIdCanBeGivenByATest) {
    ScopedEnvironment env;
    env.set("QUORVEL_SYSTEM_LOCALE", "de_CH.UTF-8");
    EXPECT_EQ(SystemDefaultLocaleId(), 0x0807u);
    env.set("QUORVEL_SYSTEM_LOCALE", "de_DE@collation=phonebook");
    EXPECT_EQ(SystemDefaultLocaleId(), 0x10407u);
}

TEST(SystemInfo, WindowsDirectoryIsAPrivateStateFolder) {
    TempFolder folder;
    ScopedEnvironment env;
    env.set("QUORVEL_WINDIR", nullptr);
    env.set("XDG_STATE_HOME", (folder.path() / "state").c_str());
    const fs::path expected = folder.path() / "state" / "quorvel" / "windows";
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
    env.set("XDG_STATE_HOME", "relative");
    env.set("HOME", folder.path().c_str());
    EXPECT_EQ(WindowsDirectoryPosix(),
              (folder.path() / ".local" / "state" / "quorvel" / "windows").string());
}

} // namespace
} // namespace qv::sys
