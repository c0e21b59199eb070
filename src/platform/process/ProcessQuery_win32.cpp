// Exit codes through the process handles the starts kept, else OpenProcess and
// GetExitCodeProcess on the pid, as a Windows program asks for any process.
#include "platform/process/ChildHandles.h"
#include "platform/process/ProcessQuery.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <windows.h>

namespace qv {
namespace {

// The codes of the last children seen to end, so that asking again gives the same code.
constexpr std::size_t RememberedEnds = 64;

struct Table {
    std::mutex lock;
    std::unordered_map<std::uint32_t, HANDLE> running;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> ended; // pid, code
};

Table& TheTable() {
    static Table table;
    return table;
}

// The code of a kept child, moved to the ended ones when it has ended. Called locked.
std::uint32_t CodeOfKept(Table& table, std::unordered_map<std::uint32_t, HANDLE>::iterator it) {
    DWORD code = STILL_ACTIVE;
    if (!GetExitCodeProcess(it->second, &code))
        code = STILL_ACTIVE;
    if (code != STILL_ACTIVE || WaitForSingleObject(it->second, 0) == WAIT_OBJECT_0) {
        CloseHandle(it->second);
        table.ended.emplace_back(it->first, code);
        if (table.ended.size() > RememberedEnds)
            table.ended.pop_front();
        table.running.erase(it);
    }
    return code;
}

} // namespace

namespace children {

void Keep(std::uint32_t pid, void* processHandle) {
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    // A new process with the pid of an ended one is a new child.
    std::erase_if(table.ended, [&](const auto& entry) { return entry.first == pid; });
    if (const auto old = table.running.find(pid); old != table.running.end())
        CloseHandle(old->second);
    table.running[pid] = static_cast<HANDLE>(processHandle);
}

} // namespace children

std::optional<uint32_t> ProcessExitCode(int pid) {
    if (pid <= 0)
        return std::nullopt;
    const auto id = static_cast<std::uint32_t>(pid);
    Table& table = TheTable();
    {
        const std::lock_guard guard(table.lock);
        if (const auto it = table.running.find(id); it != table.running.end())
            return CodeOfKept(table, it);
        for (const auto& [endedPid, code] : table.ended)
            if (endedPid == id)
                return code;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return std::nullopt;
    DWORD code = 0;
    const bool read = GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!read)
        return std::nullopt;
    return code;
}

void ReapFinishedChildren() {
    Table& table = TheTable();
    const std::lock_guard guard(table.lock);
    for (auto it = table.running.begin(); it != table.running.end();) {
        const auto next = std::next(it);
        CodeOfKept(table, it);
        it = next;
    }
}

// The process's handle, which the system signals when it ends.
std::unique_ptr<ProcessEndSignal> ProcessEndSignal::For(int pid) {
    if (pid <= 0)
        return nullptr;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return nullptr;
    return std::make_unique<ProcessEndSignal>(reinterpret_cast<std::intptr_t>(process));
}

ProcessEndSignal::~ProcessEndSignal() {
    if (m_native != -1 && m_native != 0)
        CloseHandle(reinterpret_cast<HANDLE>(m_native));
}

} // namespace qv
