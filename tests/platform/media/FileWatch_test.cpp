#include "platform/media/FileWatch.h"
#include "support/Polling.h"
#include "support/ScratchDir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A file two folders down in a scratch folder whose own path is canonical.
class FileWatchTest : public testing::Test {
public:
    void SetUp() override {
        root = fs::canonical(dir.path());
        fs::create_directories(root / "disc" / "menu");
        file = (root / "disc" / "menu" / "qv.ini").string();
        dir.write("disc/menu/qv.ini", "[s]\nk=1\n");
    }
    test::ScratchDir dir;
    fs::path root;
    std::string file;
};

TEST_F(FileWatchTest, EveryChangeToWhatThePathNamesIsReported) {
    struct Case {
        const char* what;
        std::function<void(FileWatchTest&)> change;
    };
    const Case cases[] = {
        {"written in place, same size",
         [](auto& t) { t.dir.write("disc/menu/qv.ini", "[s]\nk=2\n"); }},
        {"attributes", [](auto& t) { ::chmod(t.file.c_str(), 0600); }},
        {"replaced by rename",
         [](auto& t) {
             t.dir.write("disc/menu/new", "[s]\nk=3\n");
             fs::rename(t.root / "disc/menu/new", t.file);
         }},
        {"removed", [](auto& t) { fs::remove(t.file); }},
        {"renamed away", [](auto& t) { fs::rename(t.file, t.root / "disc/menu/old.ini"); }},
        {"written through a second link",
         [](auto& t) {
             fs::create_hard_link(t.file, t.root / "other.ini");
             t.dir.write("other.ini", "[s]\nk=4\n");
         }},
        {"folder renamed and another put there",
         [](auto& t) {
             fs::rename(t.root / "disc", t.root / "old");
             fs::create_directories(t.root / "disc" / "menu");
             t.dir.write("disc/menu/qv.ini", "[s]\nk=5\n");
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
        ASSERT_NE(watch, nullptr) << c.what;
        EXPECT_FALSE(watch->Changed()) << c.what;
        c.change(*this);
        EXPECT_TRUE(watch->Changed()) << c.what;
        EXPECT_TRUE(watch->Changed()) << c.what; // and it stays so
        fs::remove_all(root / "disc");
        fs::remove_all(root / "old");
        fs::remove(root / "other.ini");
    }
}

// A change is reported by the first call after it, whoever made it and on whichever thread
// the call is made: the thread the kernel signals learns of it without a poll.
TEST_F(FileWatchTest, AChangeIsReportedAtOnceWhoeverMadeIt) {
    auto writeSameSize = [this](char digit) {
        const std::string text = std::string("[s]\nk=") + digit + "\n";
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        const bool ok =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    {
        const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
        ASSERT_NE(watch, nullptr);
        EXPECT_FALSE(watch->Changed());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(writeSameSize('2') ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(watch->Changed()) << "another process";
    }
    {
        const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
        EXPECT_FALSE(watch->Changed());
        std::thread([&] { writeSameSize('3'); }).join();
        EXPECT_TRUE(watch->Changed()) << "another thread";
    }
    {
        const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
        EXPECT_FALSE(watch->Changed());
        bool before = true;
        bool after = false;
        std::thread([&] {
            before = watch->Changed();
            writeSameSize('4');
            after = watch->Changed();
        }).join();
        EXPECT_FALSE(before);
        EXPECT_TRUE(after) << "asked on another thread";
    }
    {
        const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
        EXPECT_FALSE(watch->Changed());
        writeSameSize('5');
        bool seen = false;
        std::thread([&] { seen = watch->Changed(); }).join();
        EXPECT_TRUE(seen) << "made here, asked on another thread";
    }
}

// Where SIGIO is someone else's (or blocked), every call polls: changes are still seen.
TEST_F(FileWatchTest, WithoutTheSignalEveryCallPolls) {
    for (const bool blocked : {false, true}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (blocked) {
                sigset_t mask;
                sigemptyset(&mask);
                sigaddset(&mask, SIGIO);
                ::pthread_sigmask(SIG_BLOCK, &mask, nullptr);
            } else {
                ::signal(SIGIO, SIG_IGN);
            }
            const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
            if (!watch || watch->Changed())
                ::_exit(1);
            dir.write("disc/menu/qv.ini", "[s]\nk=7\n");
            ::_exit(watch->Changed() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << (blocked ? "blocked" : "handled elsewhere");
    }
}

// A wait sleeps on the change source: it is signalled by a change, and taking the news marks
// the watch it concerns.
TEST_F(FileWatchTest, TheChangeSourceIsSignalledByAChange) {
    const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
    ASSERT_TRUE(watch);
    std::optional<WakeSource> source = FileWatch::ChangeSource();
    ASSERT_TRUE(source);
    source = FileWatch::ChangeSource(); // older news taken
    EXPECT_FALSE(source->ready);
    const int fd = static_cast<int>(source->native);
    EXPECT_FALSE(test::BecomesReadable(fd, std::chrono::milliseconds(0)));
    EXPECT_FALSE(watch->Changed());
    std::thread writer([&] { dir.write("disc/menu/qv.ini", "[s]\nk=2\n"); });
    EXPECT_TRUE(test::BecomesReadable(fd));
    writer.join();
    EXPECT_TRUE(FileWatch::ChangeSource()->ready);
    EXPECT_TRUE(watch->Changed());
}

TEST_F(FileWatchTest, OtherNamesNearbyAndOtherWatchesDoNotCount) {
    const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
    ASSERT_NE(watch, nullptr);
    {
        const std::unique_ptr<FileWatch> second = FileWatch::Start(file);
        ASSERT_NE(second, nullptr);
    }
    dir.write("disc/menu/other.ini", "x");
    fs::create_directories(root / "disc" / "else");
    fs::remove(root / "disc/menu/other.ini");
    EXPECT_EQ(dir.read("disc/menu/qv.ini"), "[s]\nk=1\n"); // reading is no change
    EXPECT_FALSE(watch->Changed());
    // The watch on the file outlived the second one on it.
    dir.write("disc/menu/qv.ini", "[s]\nk=9\n");
    EXPECT_TRUE(watch->Changed());
}

TEST_F(FileWatchTest, PathsWhoseChangesCouldGoUnseenAreNotWatched) {
    fs::create_directory_symlink(root / "disc", root / "link");
    fs::create_symlink(file, root / "disc" / "menu" / "linked.ini");
    for (const std::string& path :
         {(root / "link" / "menu" / "qv.ini").string(), std::string("disc/menu/qv.ini"),
          (root / "disc" / "menu" / "missing.ini").string(), std::string("/"),
          (root / "disc" / "menu" / "").string(), (root / "disc" / "menu" / "linked.ini").string(),
          (root / "disc" / "." / "menu" / "qv.ini").string(),
          (root / "disc" / "menu" / ".." / "menu" / "qv.ini").string(),
          root.string() + "/disc//menu/qv.ini", (root / "disc" / "menu").string()})
        EXPECT_EQ(FileWatch::Start(path), nullptr) << path;
}

// Forked children, and mounts beside and on the path (which need a mount namespace of the child's
// own; skipped where the child may not make one).
TEST_F(FileWatchTest, AMountOnThePathIsReportedAndAForkedChildWatchesOnItsOwn) {
    const std::unique_ptr<FileWatch> watch = FileWatch::Start(file);
    ASSERT_NE(watch, nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent's watch is not the child's to read.
        if (!watch->Changed())
            ::_exit(1);
        // The child's own watches see its own mount namespace, made before the first one.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        const std::unique_ptr<FileWatch> inside = FileWatch::Start(file);
        if (!inside || inside->Changed())
            ::_exit(3);
        // A medium mounted beside the path leaves the file where it was.
        const std::string beside = (root / "beside").string();
        if (::mkdir(beside.c_str(), 0755) != 0 ||
            ::mount("qv-test", beside.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        for (int i = 0; i < 20; ++i) {
            if (inside->Changed())
                ::_exit(5);
            ::usleep(1000);
        }
        const std::string folder = (root / "disc").string();
        if (::mount("qv-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        // A mount is learnt from a thread that waits on the mount table: reported as soon
        // as that thread has run.
        for (int i = 0; i < 5000; ++i) {
            if (inside->Changed())
                ::_exit(0);
            ::usleep(1000);
        }
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_FALSE(watch->Changed()); // nothing the parent can see happened
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace qv
