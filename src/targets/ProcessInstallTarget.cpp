#include "targets/ProcessInstallTarget.h"

#include "platform/base/ProductTitles.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathText.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/process/ProcessStart.h"
#include "platform/system/SystemInfo.h"
#include "services/MParse.h"
#include "services/QVUtilities.h"
#include "targets/LoadingDBox.h"
#include "targets/TargetFields.h"
#include "targets/Waits.h"

#include <array>
#include <memory>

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
    const std::string to1 = JoinPath(windowsDir, "KesSetup.ini");
    const std::string to2 = JoinPath(windowsDir, "ZTSetup.ini");
    const SemaphoreCopy templateCopy = ReadSemaphoreCopy(from);
    if (!CopyFilePrivately(from, to1) || !CopyFilePrivately(from, to2)) {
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
    while (waiting) {
        if (wait && wait->StopRequested()) {
            // The installer goes on and may still read its copies: they stay.
            wait->close();
            return result;
        }
        const std::optional<InstallerReport> report = watch.Observe(
            ReadSemaphoreCopy(to1), ReadSemaphoreCopy(to2), InstallerWatch::Clock::now());
        if (report == InstallerReport::Finished)
            break;
        if (report == InstallerReport::Failed) {
            Say(context, "Unable to install " + dos::ShownPath(installExe) + ".");
            result = false;
            break;
        }
        WaitPass();
    }

    DeleteIfPresent(to1);
    DeleteIfPresent(to2);
    if (wait)
        wait->close();
    return result;
}

} // namespace qv
