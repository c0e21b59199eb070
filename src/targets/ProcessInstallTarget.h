#pragma once

#include "targets/LaunchHost.h"

#include <string>
#include <string_view>

namespace qv {

// The Windows directory (at most 255 characters) where the installer `installer` looks for
// its semaphore file: the menu's own one (QUORVEL_WINDIR), or the wine prefix's for a
// Windows program that runs through wine.
std::string GetWindowsDir(std::string_view installer = {});

// What the two semaphore copies say of the installer, from their InstallShared values:
// finished when either is empty, failed when both are set and either is "Error" (any
// case), still working otherwise.
enum class InstallerReport { Working, Finished, Failed };
InstallerReport ReadInstallerReport(const std::string& first, const std::string& second);

// RWINSTALL: "installer, parameters, semaphore template, wait text". Copies the template
// into the Windows directory as KesSetup.ini and ZTSetup.ini, starts the installer from its
// own folder and waits until either copy says it has finished (InstallShared empty or
// gone) or both say it failed ("Error"), then removes the copies.
bool ProcessInstallTarget(const LaunchContext& context, const std::string& targ);

} // namespace qv
