/*
 * Reads the two semaphore copies and decides from them when an installer is done.
 * ReadSemaphoreCopy classifies one file, and InstallerWatch compares successive pairs of reads and
 * withholds an outcome until the pair has stopped changing. A caller passes both copies to
 * Observe, then may ask ConfirmationDue how long to wait before reading again.
 */
#include "targets/InstallerWait.h"

#include "platform/ini/IniDocument.h"
#include "platform/ini/ProfileFile.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"

#include <cerrno>
#include <sys/stat.h>

namespace qv {

namespace {

// The settings store reads a key into a buffer of 256 characters.
constexpr std::size_t KeyBufferChars = 256;

} // namespace

InstallerReport ReadInstallerReport(const std::string& first, const std::string& second) {
    // Emptiness is tested first, so an empty value beside "Error" means finished, not failed.
    if (first.empty() || second.empty())
        return InstallerReport::Finished;
    if (EqualsNoCase(first, "Error") || EqualsNoCase(second, "Error"))
        return InstallerReport::Failed;
    return InstallerReport::Working;
}

SemaphoreCopy ReadSemaphoreCopy(const std::string& dosPath) {
    using State = SemaphoreCopy::State;
    SemaphoreCopy copy;
    const std::optional<std::string> path = dos::ResolveExisting(dosPath);
    if (!path)
        return copy; // Missing
    std::optional<FileSnapshot> snapshot = ReadRegularFile(*path);
    if (!snapshot) {
        // The file may have been deleted since its path was resolved; ENOENT tells that settled
        // case from a file that is there but cannot be read.
        struct stat st {};
        copy.state =
            ::stat(path->c_str(), &st) != 0 && errno == ENOENT ? State::Missing : State::Unreadable;
        return copy;
    }
    copy.bytes = std::move(snapshot->bytes);
    if (copy.bytes.empty()) {
        copy.state = State::Empty;
        return copy;
    }
    const IniDocument document = IniDocument::Parse(copy.bytes, SystemCodePage());
    const std::optional<std::size_t> section = document.SectionNumber("INSTALL");
    if (!section) {
        copy.state = State::NoSection;
        return copy;
    }
    copy.state = State::Read;
    // Without the key the default "" is returned while the state stays Read, which later counts as
    // finished.
    copy.value = profile::GetStringIn(&document, section, "InstallShared", "", KeyBufferChars).text;
    return copy;
}

InstallerWatch::InstallerWatch(const SemaphoreCopy& templateCopy,
                               std::chrono::milliseconds quietSpell)
    : m_emptyTemplate(templateCopy.state == SemaphoreCopy::State::Empty ||
                      templateCopy.state == SemaphoreCopy::State::NoSection),
      m_quietSpell(quietSpell) {}

void InstallerWatch::Changed(Clock::time_point now) {
    m_lastChange = now;
}

bool InstallerWatch::IsSettled(const SemaphoreCopy& copy) const {
    using State = SemaphoreCopy::State;
    switch (copy.state) {
    case State::Missing:
    case State::Read:
        return true;
    case State::Unreadable:
        return false;
    case State::Empty:
    case State::NoSection:
        return m_emptyTemplate;
    }
    return false;
}

// A missing copy gives an empty value, so a deleted file reads as finished.
std::string InstallerWatch::ValueOf(const SemaphoreCopy& copy) const {
    return copy.state == SemaphoreCopy::State::Read ? copy.value : std::string();
}

// On the first call m_first and m_second hold nothing and m_lastChange is unset, so Changed runs
// and m_lastChange can be dereferenced below. Copies are compared with their bytes, so a rewrite
// that leaves the value alone still restarts the spell.
std::optional<InstallerReport> InstallerWatch::Observe(const SemaphoreCopy& first,
                                                       const SemaphoreCopy& second,
                                                       Clock::time_point now) {
    // The first reads start the quiet spell: no outcome is taken from one read alone.
    if (!m_lastChange || first != m_first || second != m_second)
        Changed(now);
    m_first = first;
    m_second = second;
    m_suggestsOutcome = false;
    if (!IsSettled(first) || !IsSettled(second))
        return std::nullopt;
    const InstallerReport report = ReadInstallerReport(ValueOf(first), ValueOf(second));
    if (report == InstallerReport::Working)
        return std::nullopt;
    // Set before the time check so that ConfirmationDue can answer while the spell runs. With a
    // 150 ms spell and a change at 0, a read at 100 returns nothing and leaves 50 ms due; an
    // unchanged read at 150 returns the report.
    m_suggestsOutcome = true;
    if (now - *m_lastChange < m_quietSpell)
        return std::nullopt;
    return report;
}

std::optional<InstallerWatch::Clock::duration>
InstallerWatch::ConfirmationDue(Clock::time_point now) const {
    if (!m_suggestsOutcome || !m_lastChange)
        return std::nullopt;
    const Clock::time_point due = *m_lastChange + m_quietSpell;
    // A spell that is already over gives zero, not a negative wait.
    return due > now ? due - now : Clock::duration::zero();
}

} // namespace qv
