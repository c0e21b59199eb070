/*
 * Kills a separate writer process at a random moment and checks that what it leaves on disk is one
 * whole value, not a mixture or a truncated one. RunAndKill returns after the writer has been
 * reaped, so the checks do not race with it. Both tests carry their file or database from round to
 * round, so a round starts from whatever the last kill left. The fixed seeds repeat the delays,
 * but not the point in a write where the kill lands.
 */
#include "platform/ini/IniFileCache.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/RegistryStore.h"
#include "support/ScratchDir.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

// The writer is built next to the test executables.
std::string WriterProgram() {
    // An empty QV_BIN_DIR counts as unset; otherwise the path would become "/settings_writer".
    if (const char* bin = std::getenv("QV_BIN_DIR"); bin && *bin)
        return std::string(bin) + "/settings_writer";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "settings_writer")
        .string();
}

// Starts the writer, lets it run for a random moment and kills it with SIGKILL.
void RunAndKill(const std::string& mode, const std::string& path, int delayMicroseconds) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        const std::string program = WriterProgram();
        execl(program.c_str(), program.c_str(), mode.c_str(), path.c_str(),
              static_cast<char*>(nullptr));
        // _exit rather than exit: the child must not run the test process's exit handlers or flush
        // its copied stdio buffers.
        _exit(127);
    }
    // The parent's write end has to go: read() reports end of file only when no write end is open,
    // so a writer that fails to start would otherwise block the test for good.
    close(ready[1]);
    char buffer[8];
    if (read(ready[0], buffer, sizeof buffer) <= 0) {
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        FAIL() << "writer did not start, status " << status;
    }
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself";
}

bool IsOneWholeValue(const std::string& value) {
    return value.size() == 2000 && value.find_first_not_of(value[0]) == std::string::npos;
}

TEST(InterruptedWrite, AnIniFileHoldsTheOldOrTheNewContent) {
    test::ScratchDir dir;
    const std::string head = "; settings\r\n[keep]\r\nx=1\r\n\r\n[s]\r\nv=";
    const std::string tail = "\r\n[after]\r\ny=2\r\n";
    dir.write("w.ini", head + std::string(2000, 'a') + tail);
    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        RunAndKill("ini", dir.file("w.ini"),
                   std::uniform_int_distribution<int>(200, 20000)(random));
        const std::string bytes = dir.read("w.ini");
        // 34 + 2000 + 16 = 2050 bytes. The size is settled first because substr throws when its
        // start lies beyond the end.
        ASSERT_EQ(bytes.size(), head.size() + 2000 + tail.size()) << "round " << round;
        EXPECT_EQ(bytes.substr(0, head.size()), head);
        EXPECT_EQ(bytes.substr(head.size() + 2000), tail);
        EXPECT_TRUE(IsOneWholeValue(bytes.substr(head.size(), 2000))) << "round " << round;
    }
}

TEST(InterruptedWrite, TheRegistryHoldsTheOldOrTheNewValue) {
    test::ScratchDir dir;
    const std::string db = dir.file("registry.db");
    std::mt19937 random(54321);
    for (int round = 0; round < 25; ++round) {
        RunAndKill("registry", db, std::uniform_int_distribution<int>(200, 20000)(random));
        const std::unique_ptr<RegistryStore> store = RegistryStore::Open(db);
        ASSERT_TRUE(store);
        const std::optional<RegKey> key =
            store->OpenKey(RegistryRoot::CurrentUser, "Software\\Writer");
        // The key has to exist after each kill; only the value may still be missing.
        ASSERT_TRUE(key);
        std::string data;
        uint32_t type = 0;
        if (store->QueryString(*key, "v", 4096, data, type) == RegStatus::NotFound)
            continue; // killed before the first write
        EXPECT_TRUE(IsOneWholeValue(data)) << "round " << round;
    }
}

} // namespace
} // namespace qv
