/*
 * Checks the buttons of a configuration and reports what would go wrong when one is clicked.
 * ButtonCheck::Check first makes sure that the button's own file and section exist, then passes
 * its target to CheckTarget, which turns kind and argument into a list of needed files and tests
 * them one by one. A needed batch file leads on to CheckBatchFile, which sends its lines back
 * through CheckTarget with reports placed at those lines. The sets of buttons and batch files
 * already seen keep work and reports from repeating, and StartConfiguration has to empty them
 * before another configuration is checked.
 */
#include "authoring/check/CheckButtons.h"

#include "authoring/check/CheckKeys.h"
#include "authoring/check/CheckNames.h"
#include "authoring/check/CheckProblems.h"
#include "platform/paths/DosPath.h"
#include "platform/process/ProcessStart.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"
#include "screens/QVButton.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"
#include "targets/BatchFile.h"
#include "targets/ProcessAppTarget.h"
#include "targets/TargetNeeds.h"

namespace qv {

namespace {

// The kinds whose argument the target grammar upper-cases: the case of their names says
// nothing of how the author wrote them.
bool GrammarUpperCases(const std::string& kind) {
    return kind == "APP" || kind == "BATCH" || kind == "PDF";
}

// The rule of a need that is not on the disc.
const char* MissingRule(TargetNeed::What what) {
    switch (what) {
    case TargetNeed::What::Program:
        return "program-missing";
    case TargetNeed::What::Document:
        return "document-missing";
    case TargetNeed::What::BatchFile:
        return "batch-file-missing";
    case TargetNeed::What::Installer:
        return "installer-missing";
    case TargetNeed::What::InstallTemplate:
        return "install-template-missing";
    // Leaves the switch instead of returning, so that the function ends in a return on every path.
    case TargetNeed::What::BrowserProbe:
        break;
    }
    return "browser-probe-missing";
}

// A program that is not found ends the check, so the wine warning is given only for a file that is
// there. Nothing is returned: CheckTarget goes on to its case check in both outcomes.
void CheckProgram(const TargetNeed& need, const DiscReport& report) {
    const char* what = TargetNeedName(need.what);
    if (!FindProgram(need.path)) {
        report.Error(MissingRule(need.what),
                     std::string(what) + " " + Quoted(need.path) + " is not on the disc");
        return;
    }
    if (StartsThroughWine(need.path))
        report.Warning("windows-program",
                       std::string(what) + " " + Quoted(need.path) +
                           " is a Windows program: it starts only through wine" +
                           (WineIsInstalled() ? "" : ", which is not installed here"));
}

void CheckInstallTemplate(const std::string& path, const DiscReport& report) {
    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, path);
    const std::string value = store.GetStr("INSTALL", "InstallShared");
    // The empty value is sorted out first because it has a rule of its own. The comparison after
    // it ignores case, so "error" counts as "Error".
    if (value.empty())
        report.Error("install-template-incomplete",
                     "installer template " + Quoted(path) +
                         " has no non-empty [INSTALL] InstallShared: the menu would stop waiting "
                         "for the installer at once");
    else if (EqualsNoCase(value, "Error"))
        report.Error("install-template-fails",
                     "installer template " + Quoted(path) +
                         " has [INSTALL] InstallShared=Error: every installation would be "
                         "reported as failed");
}

// Whether a batch line's kind begins with a byte-order mark read as text, which the
// encoding check reports.
bool BeginsWithMarkAsText(const BatchLine& line) {
    static const std::string mark = UpperCase(DecodeCodePage("\xEF\xBB\xBF", SystemCodePage()));
    return line.number == 1 && line.kind.starts_with(mark);
}

// APP removes its program's folder from the whole command line, not only from the program
// (Windows' menu does the same): where that takes more than the folder in front of the
// program, the command line it starts is not the one written, and the report says which.
void CheckAppCommandLine(const std::string& argument, const DiscReport& report) {
    const AppStart start = ReadAppTarget(argument);
    // The 1 is the backslash between folder and program. Z:\GAME\RUN.EXE has 15 characters: folder
    // Z:\GAME (7), command line RUN.EXE (7) and the backslash add up to 15, so nothing is
    // reported. If the folder occurs again among the arguments and is removed there too, the sum
    // falls short of the argument's length and the warning follows.
    if (start.folder.empty() ||
        start.commandLine.size() + start.folder.size() + 1 == argument.size())
        return;
    report.Warning("app-command-line",
                   "APP starts the command line " + Quoted(start.commandLine) + " in folder " +
                       Quoted(start.folder) + ": every " + Quoted(start.folder) +
                       " is removed from the command line, not only the program's folder");
}

} // namespace

// Without this, a button or batch file seen in an earlier configuration would be skipped in the
// next. The problems reported so far are left alone.
void ButtonCheck::StartConfiguration() {
    m_checked.clear();
    m_checkedBatchFiles.clear();
    m_batchFiles.clear();
}

void ButtonCheck::Check(const QVButton& button, const DiscPlace& namedAt) {
    // The path is entered before anything is tested, so a button named in several places is
    // checked once, and a missing one is reported only at the first place that names it. Folding
    // makes spellings that differ only in case count as one.
    if (!m_checked.insert(FoldCase(button.ButtonPath())).second)
        return;
    const std::string file = SpecFile(button.ButtonPath());
    const std::string section = SpecSection(button.ButtonPath());
    // A missing file or section is reported where the button is named, since the button then has
    // no place of its own. Later problems are placed at the button's own keys.
    const DiscReport named{&m_problems, namedAt};
    if (!FileExists(file)) {
        named.Error("button-file-missing",
                    "button file " + Quoted(DiscRelativeName(file)) + " is missing");
        return;
    }
    if (!SpecExists(button.ButtonPath())) {
        named.Error("button-section-missing", "button section [" + section +
                                                  "] is missing or empty in " +
                                                  Quoted(DiscRelativeName(file)));
        return;
    }
    auto at = [&](const char* key) { return DiscReport{&m_problems, {file, section, key}}; };
    if (!button.FontSpec().empty())
        m_fonts.CheckSpec(button.FontSpec(), at("Font"));

    const DiscReport target = at("Target");
    const std::string& kind = button.TargetType();
    // An unknown kind ends the check here, because there is no kind from which needs could be
    // worked out.
    if (kind == "UNKNOWN") {
        const std::string keyword = SpecSection(button.Target());
        if (!keyword.empty())
            target.Error("unknown-kind", Quoted(keyword) + " is not a target kind: a click on "
                                                           "the button does nothing");
        else if (!MisspeltButtonKey(file, section, "Target")) // else reported with that key
            target.Warning("no-target", "the button has no Target: a click on it does nothing");
        return;
    }
    CheckTarget(kind, std::string(button.Target()), target, !GrammarUpperCases(kind));
}

void ButtonCheck::CheckTarget(const std::string& kind, const std::string& argument,
                              const DiscReport& report, bool keepsCase) {
    if (kind == "APP")
        CheckAppCommandLine(argument, report);
    for (const TargetNeed& need : TargetNeeds(kind, argument)) {
        const char* what = TargetNeedName(need.what);
        // Tested before the switch, so that no file check below is given an empty path.
        if (need.path.empty()) {
            report.Error("target-incomplete", std::string("the target names no ") + what);
            continue;
        }
        // Within these cases, continue goes to the next need and skips the case check after the
        // switch, while break reaches it. The browser probe therefore gets no case check, present
        // or not.
        switch (need.what) {
        case TargetNeed::What::Program:
        case TargetNeed::What::Installer:
            CheckProgram(need, report);
            break;
        case TargetNeed::What::BrowserProbe:
            if (!FileExists(need.path))
                report.Error(MissingRule(need.what), "a URL target on a disc without dummy.htm: "
                                                     "no browser can be found for it");
            continue;
        default:
            if (!FileExists(need.path)) {
                report.Error(MissingRule(need.what),
                             std::string(what) + " " + Quoted(need.path) + " is not on the disc");
                continue;
            }
            if (need.what == TargetNeed::What::InstallTemplate)
                CheckInstallTemplate(need.path, report);
            if (need.what == TargetNeed::What::BatchFile)
                CheckBatchFile(need.path, report);
            break;
        }
        if (keepsCase)
            ReportCaseDifference(need.path, report);
    }
}

void ButtonCheck::CheckBatchFile(const std::string& batchFile, const DiscReport& report) {
    // Keyed by the resolved path, so two DOS spellings of one file count once. An unresolved file
    // needs no report, as CheckTarget has already tested that it exists. Entering the path before
    // the lines are read also ends any chain of batch files that leads back to this one.
    const std::optional<std::string> posix = dos::ResolveExisting(batchFile);
    if (!posix || !m_checkedBatchFiles.insert(*posix).second)
        return;
    const std::optional<BatchFile> batch = ReadBatchFile(batchFile);
    if (!batch) {
        report.Error("batch-file-unreadable",
                     "batch file " + Quoted(batchFile) + " cannot be read");
        return;
    }
    // Recorded once the file could be read, even if its line ends then stop the check of its
    // lines.
    m_batchFiles.push_back(batchFile);
    if (batch->hasLoneLineFeeds) {
        // Its targets as the runner would take them are no use to look at.
        m_problems.ReportAtLine(DiscSeverity::Error, batchFile, 1, "batch-line-feeds",
                                "lines end in a line feed alone: the batch runner reads them "
                                "as one line (lines end at CR LF or CR)");
        return;
    }
    for (const BatchLine& line : batch->targets) {
        // Skipped ahead of the kind test, which could otherwise report such a line as an unknown
        // kind.
        if (IsRemark(line) || BeginsWithMarkAsText(line))
            continue;
        // The lines' places are the batch file's own.
        struct AtLine : DiscDiagnostics {
            CheckProblems& problems;
            const std::string& file;
            std::size_t number;
            AtLine(CheckProblems& p, const std::string& f, std::size_t n)
                : problems(p), file(f), number(n) {}
            // The place passed in is dropped in favour of the batch file and line held here, which
            // is why lineReport can be built with an empty one.
            void Report(DiscSeverity severity, const DiscPlace&, std::string_view rule,
                        std::string text) override {
                problems.ReportAtLine(severity, file, number, rule, std::move(text));
            }
        } atLine(m_problems, batchFile, line.number);
        const DiscReport lineReport{&atLine, {}};
        if (!IsLaunchKind(line.kind)) {
            // As a button's unknown kind: the line's target is lost.
            lineReport.Error("unknown-kind", Quoted(line.kind) +
                                                 " is not a kind that a batch "
                                                 "file runs: the line does nothing");
            continue;
        }
        // Case is checked for every kind here, also for those that GrammarUpperCases exempts in a
        // button's target: this argument comes from the batch line itself.
        CheckTarget(line.kind, line.argument, lineReport, true);
    }
}

} // namespace qv
