/*
 * Reads the [Global] section of a configuration file into the main form and the shared globals,
 * then loads the screens from the first one on. The settings come first because the screen
 * catalogue is built from them. When a diagnostics sink is set, the same load also serves as a
 * check: findings go to the sink, and a missing section or first screen ends the load early.
 * Without a sink those checks are skipped and loading goes straight on to the screens.
 */
#include "shell/GlobalSettings.h"

#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/Events.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCatalogue.h"
#include "services/LoadBitmapFile.h"
#include "services/NumberText.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/ReportedNumber.h"
#include "services/SettingsMgr.h"
#include "shell/MainForm.h"

namespace qv {

namespace {

constexpr int ConfigFileMissing = 1002;
constexpr const char* Global = "Global";

constexpr const char* DefaultUserButtonFont = "Arial|12|- 1|0|0|0";
constexpr const char* DefaultControlButtonFont = "Arial|10|- 1|0|0|0";
constexpr const char* DefaultTextTipsFont = "Times New Roman|12|0|0|0|0";

// An empty spec would continue whatever text the shared tokenizer holds.
void ApplyFont(FontProperties& control, const std::string& spec, const DiscReport& report) {
    if (!spec.empty())
        ApplyFontSpec(control, spec, report);
}

// What a checked disc lacks in [Global]; nothing is reported at start-up.
void ReportMissingKeys(const SettingsMgr& store, const QVGlobals& globals,
                       const std::string& path) {
    // Runs after the standard buttons are created, as the last check looks at the buttons
    // themselves.
    DiscDiagnostics* sink = globals.Diagnostics;
    auto at = [&](std::string key) { return DiscReport{sink, {path, Global, std::move(key)}}; };
    // Read without a default, exactly as LoadGlobalSettings reads it, so the check and the load
    // agree on whether Help is shown.
    const bool showHelp = store.GetYesNo(Global, "ShowHelpButton");
    const bool hasHelp = !store.GetStr(Global, "HelpButton").empty();
    if (showHelp && !hasHelp)
        at("ShowHelpButton")
            .Warning("help-button-missing",
                     "ShowHelpButton is Yes but HelpButton is empty: there is "
                     "no Help button");
    if (!showHelp && hasHelp)
        at("HelpButton")
            .Warning("help-button-unused", "HelpButton is not used: ShowHelpButton is not Yes");
    // Tests the loaded buttons and not their keys: a HelpButton that ShowHelpButton leaves unused
    // does not count as a button of the window.
    if (!globals.StdButtons[1] && !globals.StdButtons[2] && !globals.StdButtons[3])
        at({}).Fatal("no-standard-button",
                     "no BackButton, HelpButton or ExitButton: the window needs at least one "
                     "standard button");
}

} // namespace

std::shared_ptr<QVButton> CreateStandardButton(std::string_view value, std::string_view path,
                                               std::string_view buttonType,
                                               const QVGlobals& globals) {
    // A null button is how the rest of the load sees that a key is missing or empty.
    if (value.empty())
        return nullptr;
    auto button = std::make_shared<QVButton>();
    // The configuration's path goes in front as the first field: path ".\Qv.ini" and value "a|b"
    // give ".\Qv.ini|a|b".
    button->Init(std::string(path) + "|" + std::string(value), buttonType, globals);
    return button;
}

void LoadGlobalSettings(MainForm& form, const std::string& path) {
    QVGlobals& globals = form.Globals();
    // Checked before any setting is stored, so a missing file leaves the form and globals as they
    // were.
    if (!FileExists(path))
        throw Error(ConfigFileMissing, "Unable to find initial screen file <" + path + ">");

    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, path);
    auto get = [&](std::string_view key, std::string_view defaultValue = {}) {
        return store.GetStr(Global, key, defaultValue);
    };

    DiscDiagnostics* const sink = globals.Diagnostics;
    auto at = [&](std::string key) { return DiscReport{sink, {path, Global, std::move(key)}}; };

    std::string first;
    std::string firstKey = "FirstScreen";
    if (globals.IsNT()) {
        const std::string nonNT = get("FirstScreen");
        // On NT the plain FirstScreen serves as the default, so a configuration without
        // FirstScreenNT still starts.
        first = get("FirstScreenNT", nonNT);
        // Read again without the default to learn which key supplied the value. With only
        // FirstScreen set, firstKey stays "FirstScreen", and later reports point at the key that
        // is really in the file.
        if (!get("FirstScreenNT").empty())
            firstKey = "FirstScreenNT";
    } else {
        first = get("FirstScreen");
    }
    form.FirstScreenSpec = QualifySpec(path, first);

    ApplyFont(form.UserButtonCap(0), get("UserButtonFont", DefaultUserButtonFont),
              at("UserButtonFont"));
    ApplyFont(form.ControlButtonCap(0), get("ControlButtonFont", DefaultControlButtonFont),
              at("ControlButtonFont"));

    std::string buttonBitmap = get("ButtonBmp");
    // Loaded once and given to both picture controls, so a problem with the bitmap is reported
    // once.
    const ui::Picture buttonPicture =
        LoadBitmapFile(buttonBitmap, dos::ProgramFolder(), at("ButtonBmp"));
    form.UpPic.setPicture(buttonPicture);
    form.BkgndBitmap = get("BkgndBitmap");
    form.UpCntlPic.setPicture(buttonPicture);

    form.TextTipsFont = get("TextTipsFont", DefaultTextTipsFont);
    form.TextTipsBackground = get("TextTipsBackground", "&HFFFFFF");
    form.TextToolTip = get("TextToolTip");

    // The default is text, so a missing key goes through the same number reader as one from the
    // file.
    globals.UserButtonBottom =
        ReadInt16Reported(get("UserButtonBottom", "150"), at("UserButtonBottom"));
    globals.UserButtonSpacing =
        ReadInt16Reported(get("UserButtonSpacing", "150"), at("UserButtonSpacing"));
    if (sink) {
        // The layout reads the colour; one out of range would stop it, so it reads as black.
        const DiscReport colour = at("TextTipsBackground");
        const int32_t value = ReadInt32Reported(form.TextTipsBackground, colour);
        // Text that reads as 0 is replaced by a plain "0", which the layout can read again without
        // trouble. Without a sink the text stays as the file has it.
        if (value == 0)
            form.TextTipsBackground = "0";
    }

    form.AcrobatInstallPath = get("AcrobatInstallPath");
    form.AcrobatNotInstalledString = get("AcrobatNotInstalledString");
    form.ErrNoExecute = get("ErrNoExecute");
    form.ErrNoPDFView = get("ErrNoPDFView");

    globals.StdURLButton = CreateStandardButton(get("URLButton"), path, "RollOver", globals);
    // The slot is cleared in the other case, so a Help button from an earlier load cannot remain.
    if (store.GetYesNo(Global, "ShowHelpButton"))
        globals.StdButtons[2] = CreateStandardButton(get("HelpButton"), path, "Button", globals);
    else
        globals.StdButtons[2].reset();
    // Defaults to Yes, unlike ShowHelpButton: leaving the key out turns this one on.
    form.ShowOSType = store.GetYesNo(Global, "ShowOSType", "Yes");
    globals.StdButtons[1] = CreateStandardButton(get("BackButton"), path, "Button", globals);
    globals.StdButtons[3] = CreateStandardButton(get("ExitButton"), path, "Button", globals);

    if (sink) {
        // With no key given, LineNumber looks for the section's header. Returning here avoids a
        // string of further findings that all come from the one missing section.
        if (!store.LineNumber(Global)) {
            sink->Report(DiscSeverity::Fatal, {path, {}, {}}, "global-section-missing",
                         "there is no [Global] section");
            return;
        }
        // A fatal finding in here does not stop the load; control goes on to the first screen, so
        // one run can report more.
        ReportMissingKeys(store, globals, path);
        // Tests the section part of the spec, since QualifySpec was given the path and the whole
        // text may be filled even when the key is empty.
        if (SpecSection(form.FirstScreenSpec).empty()) {
            at(firstKey).Fatal("first-screen-missing",
                               firstKey + " is missing or empty: there is no first screen");
            return;
        }
    }

    // Takes the texts read above, so those keys must be read before this point. The callback lets
    // the catalogue have pending window events handled while it works.
    ScreenCatalogue catalogue(form.Screens, globals,
                              {form.AcrobatInstallPath, form.AcrobatNotInstalledString,
                               form.ErrNoExecute, form.ErrNoPDFView, form.BkgndBitmap},
                              [] { ui::ProcessPendingEvents(); });
    // The place passed along names the key that supplied the first screen, as worked out above.
    catalogue.LoadScreen(form.FirstScreenSpec, {path, Global, firstKey});
    // Every screen is loaded, and no definition is read again: the parsed files can go.
    SettingsMgr::ReleaseSharedFiles();
}

} // namespace qv
