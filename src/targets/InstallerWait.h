#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qv {

// What the two semaphore copies say of the installer, from their InstallShared values:
// finished when either is empty, failed when both are set and either is "Error" (any
// case), still working otherwise.
enum class InstallerReport { Working, Finished, Failed };
InstallerReport ReadInstallerReport(const std::string& first, const std::string& second);

// One read of a semaphore copy (or of its template).
struct SemaphoreCopy {
    enum class State {
        Missing,    // no file: deleted, or never made
        Unreadable, // there, but it could not be read
        Empty,      // no bytes
        NoSection,  // no [INSTALL] section
        Read,       // [INSTALL] is there; `value` is its InstallShared (empty when missing)
    };
    State state{State::Missing};
    std::string value;
    std::string bytes; // as read: another read with other bytes is a change

    bool operator==(const SemaphoreCopy&) const = default;
};

// Reads a semaphore copy (a DOS path) as the settings store reads InstallShared, and tells
// what state the file is in.
SemaphoreCopy ReadSemaphoreCopy(const std::string& dosPath);

// Decides when the installer has finished or failed, on copies that are settled only.
// Installers rewrite their copy while they work (Windows' WritePrivateProfileString, as
// wine has it, empties the file and writes it in several writes), so a read may meet a copy
// half written: empty, without its [INSTALL] section, or without InstallShared yet.
// - A copy that is empty, unreadable or without its [INSTALL] section is still being
//   written: the installer is still working. (Not so where the template itself is empty or
//   has no such section: the copy is then as the menu made it.)
// - A missing copy is settled: the installer deleted it.
// - An outcome other than "still working" stands only once both copies have stayed as they
//   are for the quiet spell: a second read after it, with no change since, confirms it.
// The outcomes are those of ReadInstallerReport. The decision does not care how a wait
// learns that it is time to read again (a poll or a change notification); a change seen
// some other way may be told with Changed.
class InstallerWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds DefaultQuietSpell{150};

    explicit InstallerWatch(const SemaphoreCopy& templateCopy,
                            std::chrono::milliseconds quietSpell = DefaultQuietSpell);

    // A change of either copy was noticed at `now`.
    void Changed(Clock::time_point now);
    // The reads of both copies at `now`: the outcome once it is decided, nothing while the
    // installer is working or the copies have not been quiet for the spell.
    std::optional<InstallerReport> Observe(const SemaphoreCopy& first, const SemaphoreCopy& second,
                                           Clock::time_point now);
    // How long after `now` a read could confirm the outcome that the last reads suggest;
    // nothing while they say the installer is working.
    std::optional<Clock::duration> ConfirmationDue(Clock::time_point now) const;

private:
    bool IsSettled(const SemaphoreCopy& copy) const;
    std::string ValueOf(const SemaphoreCopy& copy) const;

    bool m_emptyTemplate; // the template itself is empty or has no [INSTALL]
    std::chrono::milliseconds m_quietSpell;
    std::optional<SemaphoreCopy> m_first, m_second; // the last reads
    std::optional<Clock::time_point> m_lastChange;
    bool m_suggestsOutcome{false};
};

} // namespace qv
