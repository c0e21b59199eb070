#pragma once

#include <string>
#include <string_view>
#include <vector>

// The mount table of this process, kept in memory. /proc/self/mountinfo stays open and is
// polled on every look-up (the kernel flags it when something is mounted or unmounted), so
// it is read again only after a change. One table per process.
namespace qv::mounts {

// The mount point that holds a canonical absolute POSIX path: the longest mount point that
// is a prefix of it ('/' when no other is).
std::string MountPointOf(const std::string& posixPath);

// Every mount point of the table, in its order (a point mounted over again appears again).
std::vector<std::string> MountPoints();

// True when a canonical absolute POSIX path is `root` itself or lies below it.
bool IsUnder(std::string_view path, std::string_view root);

// Counts the times the table was read (for tests and benchmarks).
unsigned long ReadCount();

} // namespace qv::mounts
