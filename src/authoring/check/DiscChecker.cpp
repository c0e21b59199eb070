#include "authoring/check/DiscChecker.h"

#include "authoring/check/CheckButtons.h"
#include "authoring/check/CheckEncoding.h"
#include "authoring/check/CheckKeys.h"
#include "authoring/check/CheckNames.h"
#include "platform/base/Error.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureFile.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "services/LoadBitmapFile.h"
#include "services/NumberText.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/ReportedNumber.h"
#include "services/SettingsMgr.h"
#include "shell/GlobalSettings.h"
#include "shell/LayoutMainWindow.h"
#include "shell/MainForm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace qv {

namespace {

constexpr const char* LanguageMap = ".\\dolang.ini";
constexpr const char* Global = "Global";
constexpr double TwipsPerPixel = 15;

// Message boxes of the loading and layout code are answered at once: their problems are
// reported through the diagnostics, and a check never waits for a person.
class NoMessageBoxes : public ui::MessageBoxService {
public:
    NoMessageBoxes() : m_scope(*this) {}
    ui::MessageAnswer show(const std::string&, ui::MessageButtons buttons, ui::MessageIcon,
                           const std::string&) override {
        return buttons == ui::MessageButtons::YesNo ? ui::MessageAnswer::No : ui::MessageAnswer::Ok;
    }

private:
    ui::ScopedMessageBoxService m_scope;
};

// A screen section (file and section) for the comparison of what is reached with what is
// defined: the file as found on the disc, the section folded.
using ScreenKey = std::pair<std::string, std::string>;

std::optional<ScreenKey> KeyOf(const std::string& file, const std::string& section) {
    std::optional<std::string> posix = dos::ResolveExisting(file);
    if (!posix)
        return std::nullopt;
    return ScreenKey{std::move(*posix), FoldCase(section)};
}

// A section of the definitions, the parts it plays and the languages it plays them in.
struct SectionUse {
    std::string dosFile;
    std::string section;
    unsigned roles{0};
    std::vector<std::string> languages;
};

// A text file read, how it is read and the languages that read it.
struct TextFileUse {
    std::string dosFile;
    TextFileKind kind;
    std::vector<std::string> languages;
};

void AddLanguages(std::vector<std::string>& to, const std::vector<std::string>& languages) {
    for (const std::string& language : languages)
        if (std::find(to.begin(), to.end(), language) == to.end())
            to.push_back(language);
}

// What the whole check collects over all configurations.
struct DiscState {
    CheckProblems& problems;
    FontNameCheck fonts;
    ButtonCheck buttons;
    std::set<ScreenKey> reached;
    std::set<std::string> definitionFiles; // DOS paths as the definitions name them
    // Every section read, by its key, for the check of its keys.
    std::map<ScreenKey, SectionUse> sections;
    // Every text file read, by its POSIX path, for the check of its encoding.
    std::map<std::string, TextFileUse> textFiles;
    // Whether every configuration loaded its first screen: only then is it known which
    // screens are never reached.
    bool everyFirstScreenLoaded{true};

    explicit DiscState(CheckProblems& p) : problems(p), buttons(p, fonts) {}

    void UseSection(const std::string& dosFile, const std::string& section, unsigned role,
                    const std::vector<std::string>& languages) {
        // Many screens hold the same buttons: each is taken once per configuration.
        if (!usedNow.insert({role, dosFile, section}).second)
            return;
        const std::optional<std::string>& posix = PosixOf(dosFile);
        if (!posix)
            return;
        SectionUse& use = sections[{*posix, FoldCase(section)}];
        if (use.dosFile.empty())
            use = {dosFile, section, 0, {}};
        use.roles |= role;
        AddLanguages(use.languages, languages);
        UseTextFile(dosFile, TextFileKind::Ini, languages);
    }
    void UseTextFile(const std::string& dosFile, TextFileKind kind,
                     const std::vector<std::string>& languages) {
        const std::optional<std::string>& posix = PosixOf(dosFile);
        if (!posix)
            return;
        auto [entry, added] = textFiles.try_emplace(*posix, TextFileUse{dosFile, kind, {}});
        AddLanguages(entry->second.languages, languages);
    }
    // Where a DOS path of the definitions leads, looked up once per configuration.
    const std::optional<std::string>& PosixOf(const std::string& dosFile) {
        auto [entry, added] = posixNow.try_emplace(dosFile);
        if (added)
            entry->second = dos::ResolveExisting(dosFile);
        return entry->second;
    }
    // A new configuration: its files and sections are taken afresh.
    void StartConfiguration() {
        usedNow.clear();
        posixNow.clear();
        buttons.StartConfiguration();
    }

    std::set<std::tuple<unsigned, std::string, std::string>> usedNow;
    std::map<std::string, std::optional<std::string>> posixNow;
};

// Whether the button is one of the screen's standard buttons rather than a user button.
bool IsStandardButton(const QVForm& screen, const QVButton* b) {
    return b == screen.StdHelp().get() || b == screen.StdBack().get() ||
           b == screen.StdExit().get() || b == screen.StdURL().get();
}

// The place that names a configuration for a language key: its entry in the language map.
DiscPlace LanguageMapPlace(const std::string& languageKey) {
    SettingsMgr map;
    map.SetPath(SettingsMgrConst::SM_INI, LanguageMap);
    const bool own = !map.GetStr("Language", languageKey).empty();
    return {LanguageMap, "Language", own ? languageKey : "DEFAULT"};
}

// One configuration file with the language keys that choose it.
struct ConfigurationFile {
    std::string path;
    std::vector<std::string> languages;
};

class ConfigurationCheck {
public:
    ConfigurationCheck(DiscState& disc, const ConfigurationFile& configuration)
        : m_disc(disc), m_path(configuration.path), m_configuration(configuration) {}

    void Run();

private:
    DiscReport At(const std::string& file, const std::string& section, std::string key) const {
        return {&m_disc.problems, {file, section, std::move(key)}};
    }
    DiscReport AtGlobal(std::string key) const { return At(m_path, Global, std::move(key)); }

    bool LoadSettings();
    void CheckGlobalNames();
    bool LayOut();
    void CheckScreen(const QVForm& screen);
    void CheckOverlays(const QVForm& screen, const SettingsMgr& store);
    void CheckUserButtonPlaces(const QVForm& screen, std::size_t count);
    void CheckButtonReferences(const QVForm& screen, const SettingsMgr& store);
    void CheckStandardSlots(const QVForm& screen);
    void CheckCaption(const QVButton& button, const std::string& fontSpec, double faceWidth);
    void CheckButton(const QVButton& button, const DiscPlace& namedAt);
    // What a value costs that stops the display of the screen.
    DiscSeverity DisplayStops(const QVForm& screen) const {
        return &screen == m_firstScreen ? DiscSeverity::Fatal : DiscSeverity::Error;
    }
    int UserButtonCount(const QVForm& screen) const;

    DiscState& m_disc;
    std::string m_path;
    const ConfigurationFile& m_configuration;
    MainForm m_form;
    bool m_laidOut{false};
    // The screen that start-up shows, whose display errors stop it.
    const QVForm* m_firstScreen{nullptr};
    // The overlay pictures that loaded, by file, with the bytes of decoded pixels each adds
    // to what the window holds (0 for one it holds already, such as the background): many
    // screens show the same one, which need not be decoded again for each.
    std::map<std::string, int64_t> m_overlayBytes;
};

void ConfigurationCheck::Run() {
    const bool loaded = LoadSettings();
    const std::unique_ptr<QVForm>* first =
        loaded ? LookupItem(m_form.Screens, m_form.FirstScreenSpec) : nullptr;
    m_firstScreen = first ? first->get() : nullptr;
    if (!m_firstScreen)
        m_disc.everyFirstScreenLoaded = false;
    if (!loaded)
        return;
    m_disc.UseSection(m_path, Global, SectionRole::Global, m_configuration.languages);
    CheckGlobalNames();
    m_laidOut = LayOut();
    for (const auto& entry : m_form.Screens)
        CheckScreen(*entry.item);
    if (m_form.Screens.Count() == 0)
        m_disc.everyFirstScreenLoaded = false;
    // The global buttons, also those that no screen holds.
    const QVGlobals& globals = m_form.Globals();
    const std::pair<const std::shared_ptr<QVButton>*, const char*> standard[] = {
        {&globals.StdButtons[1], "BackButton"},
        {&globals.StdButtons[2], "HelpButton"},
        {&globals.StdButtons[3], "ExitButton"},
        {&globals.StdURLButton, "URLButton"}};
    for (const auto& [button, key] : standard)
        if (*button)
            CheckButton(**button, {m_path, Global, key});
    for (const std::string& batchFile : m_disc.buttons.BatchFiles())
        m_disc.UseTextFile(batchFile, TextFileKind::Batch, m_configuration.languages);
}

void ConfigurationCheck::CheckButton(const QVButton& button, const DiscPlace& namedAt) {
    if (SpecExists(button.ButtonPath()))
        m_disc.UseSection(SpecFile(button.ButtonPath()), SpecSection(button.ButtonPath()),
                          SectionRole::Button, m_configuration.languages);
    m_disc.buttons.Check(button, namedAt);
}

bool ConfigurationCheck::LoadSettings() {
    QVGlobals& globals = m_form.Globals();
    dos::SetCurrentDirectory(dos::ProgramFolder());
    globals.OSVersionText = GetOSVersionText();
    globals.ConfigPath = m_path;
    globals.Diagnostics = &m_disc.problems;

    if (!FileExists(m_path)) {
        if (FileExists(LanguageMap))
            for (const std::string& language : m_configuration.languages)
                m_disc.problems.Report(
                    DiscSeverity::Fatal, LanguageMapPlace(language), "configuration-missing",
                    "configuration file " + Quoted(m_path) + " is missing (1002)");
        else
            m_disc.problems.Report(DiscSeverity::Fatal, {m_path, {}, {}}, "configuration-missing",
                                   "there is neither a language map dolang.ini nor this "
                                   "configuration file (1002)");
        return false;
    }
    if (FileExists(LanguageMap)) {
        m_disc.UseTextFile(LanguageMap, TextFileKind::Ini, m_configuration.languages);
        for (const std::string& language : m_configuration.languages)
            ReportCaseDifference(m_path, {&m_disc.problems, LanguageMapPlace(language)});
    }
    m_disc.definitionFiles.insert(m_path);
    try {
        LoadGlobalSettings(m_form, m_path);
    } catch (const Error& e) {
        // What the loading code does not report itself still shows, as start-up would say it.
        m_disc.problems.Report(DiscSeverity::Fatal, {m_path, Global, {}}, "start-up-error",
                               e.Description() + " (" + std::to_string(e.Number()) + ")");
        return false;
    }
    return true;
}

void ConfigurationCheck::CheckGlobalNames() {
    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, m_path);
    // Bare picture names are the program folder's, which is the current directory here.
    for (const char* key : {"ButtonBmp", "BkgndBitmap"})
        if (const std::string value = store.GetStr(Global, key); !value.empty())
            ReportCaseDifference(value, AtGlobal(key));
    for (const char* key : {"FirstScreen", "FirstScreenNT"})
        if (const std::string file = SpecFile(store.GetStr(Global, key)); !file.empty())
            ReportCaseDifference(file, AtGlobal(key));
    m_disc.fonts.CheckName(m_form.UserButtonCap(0).fontName(), AtGlobal("UserButtonFont"));
    m_disc.fonts.CheckName(m_form.ControlButtonCap(0).fontName(), AtGlobal("ControlButtonFont"));
    m_disc.fonts.CheckSpec(m_form.TextTipsFont, AtGlobal("TextTipsFont"));
}

// The layout of start-up, with its failures reported at the background that causes them.
bool ConfigurationCheck::LayOut() {
    const QVGlobals& globals = m_form.Globals();
    std::string background = m_form.BkgndBitmap;
    const DiscReport atBackground = AtGlobal("BkgndBitmap");
    const ui::Picture picture = LoadBitmapFile(background, dos::ProgramFolder(), atBackground);
    if (!globals.StdButtons[1] && !globals.StdButtons[2] && !globals.StdButtons[3])
        return false; // reported with [Global]: the layout would divide by zero
    auto sizeText = [&] {
        return picture ? " (" + std::to_string(picture.width()) + " x " +
                             std::to_string(picture.height()) + " pixels)"
                       : std::string();
    };
    try {
        LayoutMainWindow(m_form);
    } catch (const Error& e) {
        atBackground.Fatal("layout-fails", "the window cannot be laid out on this background" +
                                               sizeText() + ": " + e.Description() + " (" +
                                               std::to_string(e.Number()) + ")");
        return false;
    }
    // The first user button's top, which the display holds in 16 bits.
    const double top =
        m_form.UButtonFrame.height() - m_form.UserButton(0).height() - globals.UserButtonBottom;
    if (std::round(top) > std::numeric_limits<int16_t>::max()) {
        atBackground.Fatal("layout-fails", "the screens cannot be shown on this background" +
                                               sizeText() + ": the button frame is too tall (6)");
        return false;
    }
    return true;
}

int ConfigurationCheck::UserButtonCount(const QVForm& screen) const {
    int count = 0;
    for (const auto& entry : screen.Buttons)
        if (!IsStandardButton(screen, entry.item.get()))
            ++count;
    return count;
}

void ConfigurationCheck::CheckScreen(const QVForm& screen) {
    const std::string file = SpecFile(screen.ScreenPath());
    const std::string section = SpecSection(screen.ScreenPath());
    if (std::optional<ScreenKey> key = KeyOf(file, section))
        m_disc.reached.insert(std::move(*key));
    m_disc.definitionFiles.insert(file);
    m_disc.UseSection(file, section, SectionRole::Screen, m_configuration.languages);
    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, file);
    if (!screen.DefaultTextTipFont.empty())
        m_disc.fonts.CheckSpec(screen.DefaultTextTipFont, At(file, section, "DefaultTextTipFont"));
    CheckOverlays(screen, store);
    CheckButtonReferences(screen, store);
    if (m_laidOut) {
        CheckUserButtonPlaces(screen, static_cast<std::size_t>(UserButtonCount(screen)));
        CheckStandardSlots(screen);
    }
}

void ConfigurationCheck::CheckOverlays(const QVForm& screen, const SettingsMgr& store) {
    const std::string file = SpecFile(screen.ScreenPath());
    const std::string section = SpecSection(screen.ScreenPath());
    // What the window holds while it shows the screen: its own pictures, then the overlays.
    int64_t together = ui::LoadedPictureBytes();
    std::set<std::string> counted;
    bool tooMany = false;
    // The keys as the screen reads them: Bitmap0, Bitmap1, ... to the first empty one.
    for (int j = 0;; ++j) {
        const std::string key = "Bitmap" + std::to_string(j);
        const std::string value = store.GetStr(section, key);
        if (SpecSection(value).empty())
            break;
        DiscReport report = At(file, section, key);
        report.raises = DisplayStops(screen);
        const OverlayFields fields = SplitOverlayFields(value);
        ReadInt16Reported(fields.x, report, "x");
        ReadInt16Reported(fields.y, report, "y");
        std::string picture = fields.file;
        const std::string qualified = QualifiedPictureName(picture, dos::ProgramFolder());
        const std::string pictureFile =
            dos::ResolveExisting(qualified).value_or(FoldCase(qualified));
        auto known = m_overlayBytes.find(pictureFile);
        if (known == m_overlayBytes.end()) {
            const int64_t before = ui::LoadedPictureBytes();
            const ui::Picture loaded = LoadBitmapFile(picture, dos::ProgramFolder(), report);
            if (!loaded)
                continue;
            known = m_overlayBytes.emplace(pictureFile, ui::LoadedPictureBytes() - before).first;
        }
        // The menu holds a screen's overlays together, beside the pictures of the whole
        // window: all of them must fit in the budget of decoded pictures, or the display
        // cannot load the one that goes past it (and shows the screen without it).
        if (!counted.insert(pictureFile).second || tooMany)
            continue;
        together += known->second;
        if (together > ui::MaxLoadedPictureBytes) {
            tooMany = true;
            report.Error("pictures-over-budget",
                         "picture " + Quoted(fields.file) +
                             " cannot be shown with the screen's other pictures: together they "
                             "take more than the " +
                             std::to_string(ui::MaxLoadedPictureBytes >> 20) +
                             " MiB of decoded pixels the menu holds at one time");
        }
    }
}

// Every button of the screen with the key that names it: ButtonN, Help, Back, Exit, URL of
// the screen, or the [Global] key of a global button.
void ConfigurationCheck::CheckButtonReferences(const QVForm& screen, const SettingsMgr& store) {
    const std::string file = SpecFile(screen.ScreenPath());
    const std::string section = SpecSection(screen.ScreenPath());
    auto check = [&](const std::string& value, const std::string& key) {
        const std::string spec = QualifySpec(file, value);
        const auto found = std::find_if(screen.Buttons.begin(), screen.Buttons.end(),
                                        [&](const auto& e) { return EqualsNoCase(e.key, spec); });
        if (found == screen.Buttons.end())
            return;
        m_disc.definitionFiles.insert(SpecFile(spec));
        if (const std::string buttonFile = SpecFile(value); !buttonFile.empty())
            ReportCaseDifference(buttonFile, At(file, section, key));
        CheckButton(*found->item, {file, section, key});
    };
    for (int i = 0;; ++i) {
        const std::string key = "Button" + std::to_string(i);
        const std::string value = store.GetStr(section, key);
        if (SpecSection(QualifySpec(file, value)).empty())
            break;
        check(value, key);
    }
    for (const char* key : {"Help", "Back", "Exit", "URL"})
        if (const std::string value = store.GetStr(section, key); !value.empty())
            check(value, key);
}

// User buttons stand from the bottom of their frame upwards; those that do not fit run off
// its top, and a top below the 16-bit range stops the display.
void ConfigurationCheck::CheckUserButtonPlaces(const QVForm& screen, std::size_t count) {
    const QVGlobals& globals = m_form.Globals();
    const double height = m_form.UserButton(0).height();
    double top = m_form.UButtonFrame.height() - height - globals.UserButtonBottom;
    const std::string file = SpecFile(screen.ScreenPath());
    const std::string section = SpecSection(screen.ScreenPath());
    bool warned = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string key = "Button" + std::to_string(i);
        if (top < std::numeric_limits<int16_t>::min()) {
            At(file, section, key)
                .Report(DisplayStops(screen), "button-above-frame",
                        "the screen cannot be shown: " + key +
                            " would stand too far above its frame (6)");
            return;
        }
        if (top < 0 && !warned) {
            At(file, section, key)
                .Warning("button-above-frame", key + " does not fit the button frame: it stands "
                                                     "above the frame's top and is not seen");
            warned = true;
        }
        top = top - height - globals.UserButtonSpacing;
    }
}

// The faces the buttons of the screen are shown on, and their captions.
void ConfigurationCheck::CheckStandardSlots(const QVForm& screen) {
    const QVGlobals& globals = m_form.Globals();
    const std::string userFont = GetFontSpec(m_form.UserButtonCap(0));
    const std::string controlFont = GetFontSpec(m_form.ControlButtonCap(0));
    const double userFace = m_form.UserButton(0).width();
    const std::string file = SpecFile(screen.ScreenPath());
    const std::string section = SpecSection(screen.ScreenPath());
    for (const auto& entry : screen.Buttons)
        if (!IsStandardButton(screen, entry.item.get()))
            CheckCaption(*entry.item, userFont, userFace);
    const std::tuple<const std::shared_ptr<QVButton>*, int, const char*, const char*> slots[] = {
        {&screen.StdBack(), 1, "Back", "BackButton"},
        {&screen.StdHelp(), 2, "Help", "HelpButton"},
        {&screen.StdExit(), 3, "Exit", "ExitButton"}};
    for (const auto& [button, slot, key, globalKey] : slots) {
        if (!*button)
            continue;
        if (!m_form.ControlButton.exists(slot)) {
            At(file, section, key)
                .Warning("button-without-place", std::string("this screen's ") + key +
                                                     " button is never shown: the "
                                                     "configuration has no global " +
                                                     globalKey +
                                                     ", so there is no place "
                                                     "for it");
            continue;
        }
        CheckCaption(**button, controlFont, m_form.ControlButton(slot).width());
    }
    if (screen.StdURL()) {
        if (!globals.StdURLButton)
            At(file, section, "URL")
                .Warning("url-without-background",
                         "this screen's URL button is shown at the window's top left without "
                         "the background: the configuration has no global URLButton");
        CheckCaption(*screen.StdURL(), controlFont, m_form.URLButton.width());
    }
}

void ConfigurationCheck::CheckCaption(const QVButton& button, const std::string& fontSpec,
                                      double faceWidth) {
    if (button.Title().empty() || !SpecExists(button.ButtonPath()))
        return;
    ApplyFontSpec(m_form, fontSpec);
    if (!button.FontSpec().empty())
        ApplyFontSpec(m_form, button.FontSpec());
    const double width = m_form.textWidth(button.Title());
    if (width <= faceWidth)
        return;
    At(SpecFile(button.ButtonPath()), SpecSection(button.ButtonPath()), "Title")
        .Warning("caption-too-wide", "caption " + Quoted(button.Title()) + " is " +
                                         std::to_string(std::lround(width / TwipsPerPixel)) +
                                         " pixels wide, wider than its button face (" +
                                         std::to_string(std::lround(faceWidth / TwipsPerPixel)) +
                                         " pixels)");
}

// Sections that hold screen keys (Button0, Bitmap0) in the definition files, but that no
// configuration loads.
void ReportScreensNeverReached(DiscState& disc) {
    if (!disc.everyFirstScreenLoaded)
        return;
    std::set<std::string> scanned;
    for (const std::string& file : disc.definitionFiles) {
        const std::optional<std::string> posix = dos::ResolveExisting(file);
        if (!posix || !scanned.insert(*posix).second)
            continue;
        std::optional<FileSnapshot> snapshot = ReadRegularFile(*posix);
        if (!snapshot)
            continue;
        const IniDocument doc = IniDocument::Parse(std::move(snapshot->bytes), SystemCodePage());
        std::set<std::string> seen;
        for (const IniDocument::Line& line : doc.Lines()) {
            if (line.kind != IniDocument::Line::Kind::Section ||
                !seen.insert(FoldCase(line.name)).second)
                continue;
            const bool screenKeys = doc.FindValue(line.name, "Button0").has_value() ||
                                    doc.FindValue(line.name, "Bitmap0").has_value();
            if (screenKeys && !disc.reached.count({*posix, FoldCase(line.name)}))
                disc.problems.Report(DiscSeverity::Warning, {file, line.name, {}},
                                     "screen-never-reached",
                                     "screen [" + line.name +
                                         "] is never reached: no "
                                         "configuration's first screen leads to it");
        }
    }
}

// The keys of every section read, in the languages that read it.
void CheckKeysOfSections(DiscState& disc) {
    std::map<std::string, std::optional<IniDocument>> documents; // by POSIX path
    for (const auto& [key, use] : disc.sections) {
        auto [entry, added] = documents.try_emplace(key.first);
        if (added)
            entry->second = ReadIniDocument(use.dosFile);
        if (!entry->second)
            continue;
        disc.problems.SetLanguages(use.languages);
        CheckSectionKeys(*entry->second, use.dosFile, use.section, use.roles, disc.problems);
    }
}

void CheckEncodings(DiscState& disc) {
    for (const auto& [posix, use] : disc.textFiles) {
        disc.problems.SetLanguages(use.languages);
        CheckFileEncoding(use.dosFile, use.kind, disc.problems);
    }
}

// The configuration files to check, each once, with the language keys that choose it.
std::vector<ConfigurationFile>
DistinctFiles(const std::vector<LanguageConfiguration>& configurations) {
    std::vector<ConfigurationFile> files;
    for (const LanguageConfiguration& c : configurations) {
        const auto same = std::find_if(files.begin(), files.end(), [&](const ConfigurationFile& f) {
            return EqualsNoCase(f.path, c.configPath);
        });
        if (same == files.end())
            files.push_back({c.configPath, {c.languageKey}});
        else
            same->languages.push_back(c.languageKey);
    }
    return files;
}

} // namespace

CheckScope CheckDisc(const std::vector<LanguageConfiguration>& configurations,
                     CheckProblems& problems) {
    NoMessageBoxes noMessageBoxes;
    DiscState disc(problems);
    CheckScope scope;
    for (const LanguageConfiguration& c : configurations)
        scope.languages.push_back(c.languageKey);
    const std::vector<ConfigurationFile> files = DistinctFiles(configurations);
    scope.configurationFiles = files.size();
    for (const ConfigurationFile& file : files) {
        problems.SetLanguages(file.languages);
        disc.StartConfiguration();
        ConfigurationCheck check(disc, file);
        check.Run();
    }
    problems.SetLanguages(scope.languages);
    ReportScreensNeverReached(disc);
    CheckKeysOfSections(disc);
    CheckEncodings(disc);
    problems.SetLanguages({});
    return scope;
}

} // namespace qv
