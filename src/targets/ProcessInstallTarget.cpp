#include "targets/ProcessInstallTarget.h"

#include "platform/base/ProductTitles.h"
#include "platform/media/FileWatch.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathText.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/process/ProcessStart.h"
#include "platform/system/ExitCleanup.h"
#include "platform/system/SystemInfo.h"
#include "services/MParse.h"
#include "services/QVUtilities.h"
#include "targets/LoadingDBox.h"
#include "targets/TargetFields.h"
#include "targets/Waits.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

namespace {

// The text the platform reports into a buffer of 256 characters.
constexpr size_t WindowsDirChars = 255;

void Say(const LaunchContext& context, const std::string& text) {
    context.host.ShowMessage(text, ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
}

void DeleteIfPresent(const std::string& path) {
    if (FileExists(path))
        DeleteFileAt(path);
}

} // namespace

// The kernel's watches of both semaphore copies and the folders above them (a copy may be
// replaced by a rename); empty where either cannot be watched.
using CopyWatches = std::vector<std::unique_ptr<FileWatch>>;

CopyWatches WatchCopies(const std::string& to1, const std::string& to2) {
    CopyWatches watches;
    for (const std::string& copy : {to1, to2}) {
        const std::optional<std::string> path = dos::ResolveExisting(copy);
        std::unique_ptr<FileWatch> watch = path ? FileWatch::Start(*path) : nullptr;
        if (!watch)
            return {};
        watches.push_back(std::move(watch));
    }
    return watches;
}

constexpr std::chrono::milliseconds WakeNet{WakeNetMs};

// Sleeps until either copy may have changed, the user stops the wait or `longest` has
// passed: woken by the kernel's news where both copies are watched, else after a poll's
// time. True when a watch reported a change.
bool WaitForCopyChange(const CopyWatches& watches, const std::function<bool()>& stopped,
                       std::chrono::steady_clock::duration longest) {
    const auto until = std::chrono::steady_clock::now() + longest;
    const auto left = [&] {
        return static_cast<int>(std::max<std::int64_t>(
            0,
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count()));
    };
    if (watches.empty()) {
        WaitPass(std::nullopt, left());
        return false;
    }
    const auto changed = [&] {
        return std::any_of(watches.begin(), watches.end(),
                           [](const std::unique_ptr<FileWatch>& w) { return w->Changed(); });
    };
    // Window events (the dialog's animation) and news of other files wake it too.
    while (!changed() && !stopped() && std::chrono::steady_clock::now() < until)
        WaitPass(FileWatch::ChangeSource(), left());
    return changed();
}

std::string GetWindowsDir(std::string_view installer) {
    std::string folder = !installer.empty() && StartsThroughWine(installer)
                             ? sys::WineWindowsDirectory()
                             : sys::WindowsDirectory();
    if (folder.size() > WindowsDirChars)
        folder.resize(WindowsDirChars);
    return folder;
}

bool ProcessInstallTarget(const LaunchContext& context, const std::string& targ) {
    const std::array<std::string, 4> fields = CommaFields<4>(targ);
    const std::string& installExe = fields[0];
    const std::string& exeParms = fields[1];
    const std::string& from = fields[2];
    const std::string& waitText = fields[3];

    const std::string windowsDir = GetWindowsDir(installExe);
    // Without a Windows directory there is nowhere the installer would look: the copies
    // are not made at all (a bare name would put them in the current drive's root).
    const std::string to1 = windowsDir.empty() ? "" : JoinPath(windowsDir, "KesSetup.ini");
    const std::string to2 = windowsDir.empty() ? "" : JoinPath(windowsDir, "ZTSetup.ini");
    const SemaphoreCopy templateCopy = ReadSemaphoreCopy(from);
    if (windowsDir.empty() || !CopyFilePrivately(from, to1) || !CopyFilePrivately(from, to2)) {
        Say(context, "Unable to create semaphore files.\r\nFrom=" + dos::ShownPath(from) +
                         "\r\nTo1=" + dos::ShownPath(to1) + "\r\nTo2=" + dos::ShownPath(to2) +
                         "\r\n");
        DeleteIfPresent(to1);
        DeleteIfPresent(to2);
        return false;
    }

    const std::string remembered = dos::CurrentDirectory();
    const std::string targPath = JoinPath(PathOf(installExe), "\\");
    if (!dos::SetCurrentDirectory(targPath)) {
        // The copies stay: the installer may still be started by hand.
        Say(context, "Unable to change from current directory:\r\n" + dos::ShownPath(remembered) +
                         "\r\n to directory:\r\n" + dos::ShownPath(targPath));
        return false;
    }

    bool result = true;
    bool waiting = true;
    auto fail = [&] {
        Say(context, "Error Processing RWInstall:\r\nTargPath=" + dos::ShownPath(targPath) +
                         "\r\nInstallEXE=" + dos::ShownPath(installExe) +
                         "\r\nExeParms=" + exeParms + ".");
        waiting = false;
        result = false;
    };

    std::unique_ptr<LoadingDBox> wait;
    if (!waitText.empty()) {
        wait = std::make_unique<LoadingDBox>();
        wait->SetLabel(waitText);
        wait->OfferStop(context.host);
        wait->show();
    }
    if (!StartCommandLine(ReplaceText(installExe, targPath, "", 1) + " " + exeParms,
                          Reaping::WhenDone))
        fail();
    if (!dos::SetCurrentDirectory(remembered))
        fail();

    InstallerWatch watch(templateCopy);
    // However else the program ends during the wait (the display lost, SIGTERM at the
    // session's end), the copies go with it.
    std::vector<std::string> copies;
    for (const std::string* copy : {&to1, &to2})
        if (std::optional<std::string> posix = dos::ResolveExisting(*copy))
            copies.push_back(std::move(*posix));
    const FilesRemovedAtExit removedAtExit(copies);
    while (waiting) {
        // The program ends (its main window closed): the wait with it, the copies removed.
        if (context.host.ProgramEnding()) {
            result = false;
            break;
        }
        if (wait && wait->StopRequested()) {
            // The installer goes on and may still read its copies: they stay.
            wait->close();
            return result;
        }
        // Watched from before the reads, so that a change during or after them wakes the
        // wait; the copies are read again only then, when the quiet spell would confirm what
        // they say, or after the wake-up net.
        const CopyWatches watches = WatchCopies(to1, to2);
        const std::optional<InstallerReport> report = watch.Observe(
            ReadSemaphoreCopy(to1), ReadSemaphoreCopy(to2), InstallerWatch::Clock::now());
        if (report == InstallerReport::Finished)
            break;
        if (report == InstallerReport::Failed) {
            Say(context, "Unable to install " + dos::ShownPath(installExe) + ".");
            result = false;
            break;
        }
        const InstallerWatch::Clock::time_point now = InstallerWatch::Clock::now();
        const std::optional<InstallerWatch::Clock::duration> due = watch.ConfirmationDue(now);
        if (WaitForCopyChange(
                watches, [&] { return wait && wait->StopRequested(); },
                due ? std::min<InstallerWatch::Clock::duration>(*due, WakeNet) : WakeNet))
            watch.Changed(InstallerWatch::Clock::now());
    }

    DeleteIfPresent(to1);
    DeleteIfPresent(to2);
    if (wait)
        wait->close();
    return result;
}

} // namespace qv
