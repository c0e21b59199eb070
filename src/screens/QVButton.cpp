#include "screens/QVButton.h"

#include "platform/base/Error.h"
#include "platform/text/TextCase.h"
#include "platform/text/TextEncoding.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "services/MParse.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"
#include "targets/ProcessLaunchTarget.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qv {

namespace {

// The target kinds and the presentation types, shared by every button.
const std::string& SharedText(std::string_view text) {
    static const std::string texts[] = {"APP",    "BATCH", "APPASSO", "APPWAIT", "RWINSTALL",
                                        "REBOOT", "URL",   "PDF",     "SCREEN",  "BACK",
                                        "EXIT",   "HELP",  "UNKNOWN", "Button",  "RollOver"};
    for (const std::string& known : texts)
        if (known == text)
            return known;
    throw InvalidArgumentError();
}

// What each target keyword's argument becomes.
enum class Argument { Upper, AsWritten, Screen, None };
struct Keyword {
    const std::string* kind; // its shared text
    Argument argument;
};

// The target keywords, found by name for every button.
const std::array<Keyword, 12>& Keywords() {
    static const std::array<Keyword, 12> keywords = {{
        {&SharedText("APP"), Argument::Upper},
        {&SharedText("BATCH"), Argument::Upper},
        {&SharedText("PDF"), Argument::Upper},
        {&SharedText("APPASSO"), Argument::AsWritten},
        {&SharedText("APPWAIT"), Argument::AsWritten},
        {&SharedText("RWINSTALL"), Argument::AsWritten},
        {&SharedText("REBOOT"), Argument::AsWritten},
        {&SharedText("URL"), Argument::AsWritten},
        {&SharedText("SCREEN"), Argument::Screen},
        {&SharedText("BACK"), Argument::None},
        {&SharedText("EXIT"), Argument::None},
        {&SharedText("HELP"), Argument::None},
    }};
    return keywords;
}

// The argument text: what follows the first comma, or the whole text when it has none.
std::string_view RestOf(std::string_view text) {
    const auto comma = text.find(',');
    return TrimBlanks(comma == std::string_view::npos ? text : text.substr(comma + 1));
}

} // namespace

const std::string& QVButton::NoText() {
    static const std::string empty;
    return empty;
}

void QVButton::Init(std::string_view bpath, std::string_view butType, const QVGlobals& globals,
                    const SettingsMgr::SectionReader* screenKeys) {
    if (butType == "Button" || butType == "RollOver") {
        static const std::string& button = SharedText("Button");
        static const std::string& rollOver = SharedText("RollOver");
        m_buttonType = butType == "Button" ? &button : &rollOver;
        m_otherType.reset();
    } else {
        m_otherType = std::make_unique<const std::string>(butType);
        m_buttonType = m_otherType.get();
    }
    const std::string file = SpecFile(bpath);
    const std::string section = SpecSection(bpath);
    // A disc that is checked is not written to: binding a store to a missing file would
    // create it. The button gets the empty texts that the new file would give.
    if (globals.Diagnostics && !FileExists(file)) {
        m_texts.Assign({bpath, {}, {}, {}, TargetOf({}, file)});
        return;
    }
    // Every key in one pass over the section, the names folded once for every button.
    enum { Title, ToolTip, TextToolTip, Font, Target, TargetNT, Keys };
    static constexpr std::string_view Names[Keys] = {"Title", "ToolTip", "TextToolTip",
                                                     "Font",  "Target",  "TargetNT"};
    static const IniKeyNames AllKeys(Names);
    static const IniKeyNames KeysBelowNT(std::span<const std::string_view>(Names).first(TargetNT));
    const bool nt = globals.IsNT();
    const IniKeyNames& keys = nt ? AllKeys : KeysBelowNT;
    // The texts are views into the file as read, held by the reader until they are copied.
    std::array<std::optional<std::string_view>, Keys> read;
    const std::span<std::optional<std::string_view>> wanted = std::span(read).first(keys.Count());
    IniDocument::DecodedTexts decoded;
    std::optional<SettingsMgr> store;
    std::optional<SettingsMgr::SectionReader> reader;
    if (screenKeys && screenKeys->Store().Mode() == SettingsMgrConst::SM_INI &&
        screenKeys->Store().Path() == file && screenKeys->ReadsFile()) {
        screenKeys->GetStrViewsOf(section, keys, wanted, decoded);
    } else {
        store.emplace();
        if (screenKeys)
            store->SetPathLike(screenKeys->Store(), SettingsMgrConst::SM_INI, file);
        else
            store->SetPath(SettingsMgrConst::SM_INI, file);
        reader.emplace(store->ReadSection(section));
        reader->GetStrViews(keys, wanted, decoded);
    }
    const auto text = [&](int key) { return read[key].value_or(std::string_view()); };
    const std::string_view font = text(Font);
    m_fontSpec = font.empty() ? nullptr : std::make_unique<const std::string>(font);
    std::string_view target = text(Target);
    if (nt)
        target = SettingsMgr::SectionReader::WithDefaultView(read[TargetNT], target);
    // An ASCII argument is put in upper case in the button's own block, without a copy.
    TargetArgument argument = ParseTarget(target, file);
    if (argument.upper && IsAsciiText(argument.part)) {
        m_texts.Assign({bpath, text(Title), text(ToolTip), text(TextToolTip), argument.part});
        m_texts.UpperAscii(ButtonTexts::Target);
        return;
    }
    if (argument.upper)
        argument.made = UpperCase(argument.part);
    m_texts.Assign({bpath, text(Title), text(ToolTip), text(TextToolTip),
                    argument.made ? std::string_view(*argument.made) : argument.part});
}

void QVButton::SetTarget(std::string_view text) {
    const std::string target = TargetOf(text, SpecFile(ButtonPath()));
    m_texts.Set(ButtonTexts::Target, target);
}

std::string QVButton::TargetOf(std::string_view text, std::string_view ownFile) {
    TargetArgument argument = ParseTarget(text, ownFile);
    if (argument.made)
        return std::move(*argument.made);
    return argument.upper ? UpperCase(argument.part) : std::string(argument.part);
}

QVButton::TargetArgument QVButton::ParseTarget(std::string_view text, std::string_view ownFile) {
    std::string delims = " ,";
    // An empty text would continue whatever text the shared tokenizer holds.
    const std::string word = text.empty() ? std::string() : GetToken(text, delims);
    // The word in upper case names the kind; an ASCII word is compared as it stands.
    const bool ascii = IsAsciiText(word);
    const std::string upper = ascii ? std::string() : UpperCase(word);
    const auto names = [&](std::string_view keyword) {
        if (!ascii)
            return upper == keyword;
        return word.size() == keyword.size() &&
               std::equal(word.begin(), word.end(), keyword.begin(),
                          [](char c, char k) { return UpperAscii(c) == k; });
    };
    for (const Keyword& known : Keywords()) {
        if (!names(*known.kind))
            continue;
        m_targetType = known.kind;
        switch (known.argument) {
        case Argument::Upper:
            return {RestOf(text), true, std::nullopt};
        case Argument::AsWritten:
            return {RestOf(text), false, std::nullopt};
        case Argument::Screen:
            return {{}, false, QualifySpec(ownFile, UpperCase(GetToken({}, delims)))};
        case Argument::None:
            return {};
        }
    }
    static const std::string& unknown = SharedText("UNKNOWN");
    m_targetType = &unknown;
    return {{}, false, QualifySpec(ownFile, ascii ? UpperCase(word) : upper)};
}

namespace {

LaunchContext ContextOf(LaunchHost& host, const QVForm* owner) {
    return {host, owner ? owner->TargetTexts() : LaunchTexts{}};
}

} // namespace

bool QVButton::ProcessLaunchTarget(LaunchHost& host, const std::string& targType,
                                   const std::string& targ) {
    return qv::ProcessLaunchTarget(ContextOf(host, m_owner), targType, targ);
}

void QVButton::ProcessBatchTarget(LaunchHost& host, const std::string& batchFile) {
    qv::ProcessBatchTarget(ContextOf(host, m_owner), batchFile);
}

} // namespace qv
