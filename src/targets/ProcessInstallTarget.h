#pragma once

#include "targets/InstallerWait.h"
#include "targets/LaunchHost.h"

#include <string>
#include <string_view>

namespace qv {

// The Windows directory (at most 255 characters) where the installer `installer` looks for
// its semaphore file: the menu's own one (QUORVEL_WINDIR), or the wine prefix's for a
// Windows program that runs through wine.
std::string GetWindowsDir(std::string_view installer = {});

// RWINSTALL: "installer, parameters, semaphore template, wait text". Copies the template
// into the Windows directory as KesSetup.ini and ZTSetup.ini, starts the installer from its
// own folder and waits until either copy says it has finished (InstallShared empty or
// gone) or both say it failed ("Error"), on copies that have settled (InstallerWatch), then
// removes the copies.
bool ProcessInstallTarget(const LaunchContext& context, const std::string& targ);

} // namespace qv
