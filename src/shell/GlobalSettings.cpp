#include "shell/GlobalSettings.h"

#include "platform/DosPath.h"
#include "platform/Error.h"
#include "platform/ui/Events.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCatalogue.h"
#include "services/LoadBitmapFile.h"
#include "services/NumberText.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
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
void ApplyFont(FontProperties& control, const std::string& spec) {
    if (!spec.empty())
        ApplyFontSpec(control, spec);
}

} // namespace

std::shared_ptr<QVButton> CreateStandardButton(std::string_view value, std::string_view path,
                                               std::string_view buttonType,
                                               const QVGlobals& globals) {
    if (value.empty())
        return nullptr;
    auto button = std::make_shared<QVButton>();
    button->Init(std::string(path) + "|" + std::string(value), buttonType, globals);
    return button;
}

void LoadGlobalSettings(MainForm& form, const std::string& path) {
    QVGlobals& globals = form.Globals();
    if (!FileExists(path))
        throw Error(ConfigFileMissing, "Unable to find initial screen file <" + path + ">");

    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, path);
    auto get = [&](std::string_view key, std::string_view defaultValue = {}) {
        return store.GetStr(Global, key, defaultValue);
    };

    std::string first;
    if (globals.IsNT()) {
        const std::string nonNT = get("FirstScreen");
        first = get("FirstScreenNT", nonNT);
    } else {
        first = get("FirstScreen");
    }
    form.FirstScreenSpec = QualifySpec(path, first);

    ApplyFont(form.UserButtonCap(0), get("UserButtonFont", DefaultUserButtonFont));
    ApplyFont(form.ControlButtonCap(0), get("ControlButtonFont", DefaultControlButtonFont));

    std::string buttonBitmap = get("ButtonBmp");
    const ui::Picture buttonPicture = LoadBitmapFile(buttonBitmap, dos::ProgramFolder());
    form.UpPic.setPicture(buttonPicture);
    form.BkgndBitmap = get("BkgndBitmap");
    form.UpCntlPic.setPicture(buttonPicture);

    form.TextTipsFont = get("TextTipsFont", DefaultTextTipsFont);
    form.TextTipsBackground = get("TextTipsBackground", "&HFFFFFF");
    form.TextToolTip = get("TextToolTip");

    globals.UserButtonBottom = ReadInt16(get("UserButtonBottom", "150"));
    globals.UserButtonSpacing = ReadInt16(get("UserButtonSpacing", "150"));

    form.AcrobatInstallPath = get("AcrobatInstallPath");
    form.AcrobatNotInstalledString = get("AcrobatNotInstalledString");
    form.ErrNoExecute = get("ErrNoExecute");
    form.ErrNoPDFView = get("ErrNoPDFView");

    globals.StdURLButton = CreateStandardButton(get("URLButton"), path, "RollOver", globals);
    if (store.GetYesNo(Global, "ShowHelpButton"))
        globals.StdButtons[2] = CreateStandardButton(get("HelpButton"), path, "Button", globals);
    else
        globals.StdButtons[2].reset();
    form.ShowOSType = store.GetYesNo(Global, "ShowOSType", "Yes");
    globals.StdButtons[1] = CreateStandardButton(get("BackButton"), path, "Button", globals);
    globals.StdButtons[3] = CreateStandardButton(get("ExitButton"), path, "Button", globals);

    ScreenCatalogue catalogue(form.Screens, globals,
                              {form.AcrobatInstallPath, form.AcrobatNotInstalledString,
                               form.ErrNoExecute, form.ErrNoPDFView, form.BkgndBitmap},
                              [] { ui::ProcessPendingEvents(); });
    catalogue.LoadScreen(form.FirstScreenSpec);
}

} // namespace qv
