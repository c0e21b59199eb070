#include "screens/QVForm.h"

#include "platform/base/Error.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"

#include <functional>

namespace qv {

namespace {

// Adds an entry; a duplicate is the collection's error at start-up, and with diagnostics a
// report at the key that names it, the entry left out.
void AddOrReport(const QVGlobals& globals, const DiscPlace& place, const std::string& value,
                 const std::function<void()>& add) {
    if (!globals.Diagnostics) {
        add();
        return;
    }
    try {
        add();
    } catch (const Error&) {
        globals.Diagnostics->Report(DiscSeverity::Fatal, place, "duplicate-entry",
                                    Quoted(value) + " is on this screen twice (" +
                                        std::to_string(ErrorNumber::DuplicateKey) + ")");
    }
}

} // namespace

void QVForm::Init(std::string_view scrpath, std::string_view bmap, const QVGlobals& globals) {
    m_screenPath = std::string(scrpath);
    m_bitmap = std::string(bmap);
    LoadDefinition(globals);
}

void QVForm::LoadDefinition(const QVGlobals& globals) {
    const std::string file = SpecFile(m_screenPath);
    const std::string section = SpecSection(m_screenPath);
    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, file);

    // Numbered keys run from 0 to the first one whose value is empty.
    for (int i = 0;; ++i) {
        const std::string key = "Button" + std::to_string(i);
        const std::string value = store.GetStr(section, key);
        std::string spec = QualifySpec(file, value);
        if (SpecSection(spec).empty())
            break;
        auto button = std::make_shared<QVButton>();
        button->Init(spec, "Button", globals, &store);
        AddOrReport(globals, {file, section, key}, value,
                    [&] { Buttons.Add(std::move(spec), std::move(button)); });
    }
    for (int j = 0;; ++j) {
        const std::string key = "Bitmap" + std::to_string(j);
        std::string value = store.GetStr(section, key);
        if (SpecSection(value).empty())
            break;
        std::string overlayKey = value;
        AddOrReport(globals, {file, section, key}, value,
                    [&] { m_overlays.Add(std::move(overlayKey), std::move(value)); });
    }

    AcrobatInstallPath = store.GetStr(section, "AcrobatInstallPath", AcrobatInstallPath);
    AcrobatNotInstalledString =
        store.GetStr(section, "AcrobatNotInstalledString", AcrobatNotInstalledString);
    ErrNoExecute = store.GetStr(section, "ErrNoExecute", ErrNoExecute);
    ErrNoPDFView = store.GetStr(section, "ErrNoPDFView", ErrNoPDFView);
    DefaultTextTip = store.GetStr(section, "DefaultTextTip");
    DefaultTextTipFont = store.GetStr(section, "DefaultTextTipFont");

    LoadStandardButton(store, globals, "Help", m_stdHelp, globals.StdButtons[2], "Button");
    LoadStandardButton(store, globals, "Back", m_stdBack, globals.StdButtons[1], "Button");
    LoadStandardButton(store, globals, "Exit", m_stdExit, globals.StdButtons[3], "Button");
    LoadStandardButton(store, globals, "URL", m_stdURL, globals.StdURLButton, "RollOver");
    // A disc holds many screens, and their collections only change on display.
    Buttons.ShrinkToFit();
    m_overlays.ShrinkToFit();
}

void QVForm::LoadStandardButton(const SettingsMgr& store, const QVGlobals& globals,
                                std::string_view name, std::shared_ptr<QVButton>& slot,
                                const std::shared_ptr<QVButton>& global, std::string_view type) {
    const std::string file = SpecFile(m_screenPath);
    const std::string section = SpecSection(m_screenPath);
    const std::string value = store.GetStr(section, name);
    std::string spec = QualifySpec(file, value);
    if (!SpecSection(spec).empty()) {
        slot = std::make_shared<QVButton>();
        slot->Init(spec, type, globals, &store);
        AddOrReport(globals, {file, section, std::string(name)}, value,
                    [&] { Buttons.Add(std::move(spec), slot); });
    } else if (!global) {
        slot.reset();
        return;
    } else {
        slot = global;
        const std::string path(global->ButtonPath());
        AddOrReport(globals, {file, section, {}}, path, [&] { Buttons.Add(path, slot); });
    }
    slot->SetOwner(this);
}

} // namespace qv
