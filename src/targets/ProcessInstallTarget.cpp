#include "targets/ProcessInstallTarget.h"

#include "platform/base/ProductTitles.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/process/ProcessStart.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/TextCase.h"
#include "services/MParse.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"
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

InstallerReport ReadInstallerReport(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty())
        return InstallerReport::Finished;
    if (EqualsNoCase(first, "Error") || EqualsNoCase(second, "Error"))
        return InstallerReport::Failed;
    return InstallerReport::Working;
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
    const std::string to1 = JoinPath(windowsDir, "KesSetup.ini");
    const std::string to2 = JoinPath(windowsDir, "ZTSetup.ini");
    if (!CopyFilePrivately(from, to1) || !CopyFilePrivately(from, to2)) {
        Say(context, "Unable to create semaphore files.\r\nFrom=" + from + "\r\nTo1=" + to1 +
                         "\r\nTo2=" + to2 + "\r\n");
        DeleteIfPresent(to1);
        DeleteIfPresent(to2);
        return false;
    }

    const std::string remembered = dos::CurrentDirectory();
    const std::string targPath = JoinPath(PathOf(installExe), "\\");
    if (!dos::SetCurrentDirectory(targPath)) {
        // The copies stay: the installer may still be started by hand.
        Say(context, "Unable to change from current directory:\r\n" + remembered +
                         "\r\n to directory:\r\n" + targPath);
        return false;
    }

    bool result = true;
    bool waiting = true;
    auto fail = [&] {
        Say(context, "Error Processing RWInstall:\r\nTargPath=" + targPath +
                         "\r\nInstallEXE=" + installExe + "\r\nExeParms=" + exeParms + ".");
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

    SettingsMgr first;
    SettingsMgr second;
    first.SetPath(SettingsMgrConst::SM_INI, to1);
    second.SetPath(SettingsMgrConst::SM_INI, to2);
    while (waiting) {
        if (wait && wait->StopRequested()) {
            // The installer goes on and may still read its copies: they stay.
            wait->close();
            return result;
        }
        const InstallerReport report =
            ReadInstallerReport(first.GetStr("INSTALL", "InstallShared", ""),
                                second.GetStr("INSTALL", "InstallShared", ""));
        if (report == InstallerReport::Finished)
            break;
        if (report == InstallerReport::Failed) {
            Say(context, "Unable to install " + installExe + ".");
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
