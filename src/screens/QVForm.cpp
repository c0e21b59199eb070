#include "screens/QVForm.h"

#include "platform/base/Error.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"

#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace qv {

namespace {

// Adds an entry; a duplicate is the collection's error at start-up, and with diagnostics a
// report at the key that names it, the entry left out.
template <typename Add>
void AddOrReport(const QVGlobals& globals, std::string_view screenSpec, std::string_view key,
                 std::string_view value, const Add& add) {
    if (!globals.Diagnostics) {
        add();
        return;
    }
    try {
        add();
    } catch (const Error&) {
        globals.Diagnostics->Report(
            DiscSeverity::Fatal, {SpecFile(screenSpec), SpecSection(screenSpec), std::string(key)},
            "duplicate-entry",
            Quoted(value) + " is on this screen twice (" +
                std::to_string(ErrorNumber::DuplicateKey) + ")");
    }
}

// A numbered key's name.
std::string NumberedKey(std::string_view name, int i) {
    std::string key(name);
    key += std::to_string(i);
    return key;
}

// Whether a spec names a section (SpecSection(spec) is not empty), without making it.
bool NamesSection(std::string_view spec) {
    const std::size_t bar = spec.find('|');
    return bar == std::string_view::npos ? !spec.empty() : bar + 1 < spec.size();
}

// The screen's keys, read in one pass over its section: the first numbered buttons and
// overlays (later ones, which few screens have, are read one by one), the texts and the
// standard buttons.
constexpr int NumberedInPass = 32;
// The named keys, in the order of ScreenNamedKeys.
enum NamedKey {
    AcrobatInstallPathKey,
    AcrobatNotInstalledStringKey,
    ErrNoExecuteKey,
    ErrNoPDFViewKey,
    DefaultTextTipKey,
    DefaultTextTipFontKey,
    HelpKey,
    BackKey,
    ExitKey,
    URLKey,
    NamedKeys
};
static_assert(std::size(ScreenNamedKeys) == NamedKeys);
constexpr std::size_t ButtonSlot(int i) {
    return static_cast<std::size_t>(i);
}
constexpr std::size_t BitmapSlot(int i) {
    return NumberedInPass + static_cast<std::size_t>(i);
}
constexpr std::size_t NamedSlot(NamedKey key) {
    return 2 * NumberedInPass + key;
}

const IniKeyNames& ScreenKeyNames() {
    static const IniKeyNames names = [] {
        std::vector<std::string> owned;
        for (int i = 0; i < NumberedInPass; ++i)
            owned.push_back("Button" + std::to_string(i));
        for (int i = 0; i < NumberedInPass; ++i)
            owned.push_back("Bitmap" + std::to_string(i));
        std::vector<std::string_view> views(owned.begin(), owned.end());
        views.insert(views.end(), std::begin(ScreenNamedKeys), std::end(ScreenNamedKeys));
        return IniKeyNames(views);
    }();
    return names;
}

} // namespace

void QVForm::Init(std::string_view scrpath, std::string_view bmap, const QVGlobals& globals) {
    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, SpecFile(scrpath));
    // The screen's keys are read one after the other, with one look at the file.
    Init(scrpath, bmap, globals, store.ReadSection(SpecSection(scrpath)));
}

void QVForm::Init(std::string_view scrpath, std::string_view bmap, const QVGlobals& globals,
                  const SettingsMgr::SectionReader& keys) {
    m_screenPath = std::string(scrpath);
    m_bitmap = std::string(bmap);
    LoadDefinition(globals, keys);
}

void QVForm::LoadDefinition(const QVGlobals& globals, const SettingsMgr::SectionReader& keys) {
    const std::string file = SpecFile(m_screenPath);
    const IniKeyNames& names = ScreenKeyNames();
    std::array<std::optional<std::string_view>, NamedSlot(NamedKeys)> read;
    IniDocument::DecodedTexts decoded;
    keys.GetStrViews(names, read, decoded);
    const auto view = [&](std::size_t slot, std::string_view defaultValue = {}) {
        return SettingsMgr::SectionReader::WithDefaultView(read[slot], defaultValue);
    };
    const auto value = [&](std::size_t slot, std::string_view defaultValue = {}) {
        return std::string(view(slot, defaultValue));
    };
    const auto numbered = [&](std::string_view name, int i, std::size_t slot) {
        return i < NumberedInPass ? value(slot) : keys.GetStr(NumberedKey(name, i));
    };

    // Room for the buttons the pass found and the standard ones, as the collection is kept.
    int found = 0;
    while (found < NumberedInPass && read[ButtonSlot(found)] && !read[ButtonSlot(found)]->empty())
        ++found;
    Buttons.Reserve(Buttons.Count() + static_cast<std::size_t>(found) + 4);

    // Numbered keys run from 0 to the first one whose value is empty.
    for (int i = 0;; ++i) {
        const std::string text = numbered("Button", i, ButtonSlot(i));
        std::string spec = QualifySpec(file, text);
        if (!NamesSection(spec))
            break;
        auto button = std::make_shared<QVButton>();
        button->Init(spec, "Button", globals, &keys);
        AddOrReport(globals, m_screenPath, globals.Diagnostics ? NumberedKey("Button", i) : "",
                    text, [&] { Buttons.Add(std::move(spec), std::move(button)); });
    }
    for (int j = 0;; ++j) {
        std::string text = numbered("Bitmap", j, BitmapSlot(j));
        if (!NamesSection(text))
            break;
        std::string overlayKey = text;
        AddOrReport(globals, m_screenPath, globals.Diagnostics ? NumberedKey("Bitmap", j) : "",
                    text, [&] { m_overlays.Add(std::move(overlayKey), std::move(text)); });
    }

    AcrobatInstallPath = value(NamedSlot(AcrobatInstallPathKey), AcrobatInstallPath);
    AcrobatNotInstalledString =
        value(NamedSlot(AcrobatNotInstalledStringKey), AcrobatNotInstalledString);
    ErrNoExecute = value(NamedSlot(ErrNoExecuteKey), ErrNoExecute);
    ErrNoPDFView = value(NamedSlot(ErrNoPDFViewKey), ErrNoPDFView);
    DefaultTextTip = value(NamedSlot(DefaultTextTipKey));
    DefaultTextTipFont = value(NamedSlot(DefaultTextTipFontKey));

    LoadStandardButton(keys, globals, file, "Help", view(NamedSlot(HelpKey)), m_stdHelp,
                       globals.StdButtons[2], "Button");
    LoadStandardButton(keys, globals, file, "Back", view(NamedSlot(BackKey)), m_stdBack,
                       globals.StdButtons[1], "Button");
    LoadStandardButton(keys, globals, file, "Exit", view(NamedSlot(ExitKey)), m_stdExit,
                       globals.StdButtons[3], "Button");
    LoadStandardButton(keys, globals, file, "URL", view(NamedSlot(URLKey)), m_stdURL,
                       globals.StdURLButton, "RollOver");
    // A disc holds many screens, and their collections only change on display.
    Buttons.ShrinkToFit();
    m_overlays.ShrinkToFit();
}

void QVForm::LoadStandardButton(const SettingsMgr::SectionReader& keys, const QVGlobals& globals,
                                std::string_view file, std::string_view name,
                                std::string_view value, std::shared_ptr<QVButton>& slot,
                                const std::shared_ptr<QVButton>& global, std::string_view type) {
    // What QualifySpec(file, value) would give names a section when the value does.
    const bool own =
        value.find('|') == std::string_view::npos ? !value.empty() : NamesSection(value);
    if (own) {
        std::string spec = QualifySpec(file, value);
        slot = std::make_shared<QVButton>();
        slot->Init(spec, type, globals, &keys);
        AddOrReport(globals, m_screenPath, name, value,
                    [&] { Buttons.Add(std::move(spec), slot); });
    } else if (!global) {
        slot.reset();
        return;
    } else {
        slot = global;
        AddOrReport(globals, m_screenPath, {}, global->ButtonPath(),
                    [&] { Buttons.Add(std::string(global->ButtonPath()), slot); });
    }
    slot->SetOwner(this);
}

} // namespace qv
