#include "screens/QVButton.h"

#include "platform/TextCase.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "services/MParse.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"
#include "targets/ProcessLaunchTarget.h"

namespace qv {

namespace {

// The argument text: what follows the first comma, or the whole text when it has none.
std::string_view RestOf(std::string_view text) {
    const auto comma = text.find(',');
    return TrimBlanks(comma == std::string_view::npos ? text : text.substr(comma + 1));
}

} // namespace

void QVButton::Init(std::string_view bpath, std::string_view butType, const QVGlobals& globals) {
    m_buttonType = std::string(butType);
    m_buttonPath = std::string(bpath);

    const std::string section = SpecSection(m_buttonPath);
    // A disc that is checked is not written to: binding a store to a missing file would
    // create it. The button gets the empty texts that the new file would give.
    if (globals.Diagnostics && !FileExists(SpecFile(m_buttonPath))) {
        SetTarget({});
        return;
    }
    SettingsMgr store;
    store.SetPath(SettingsMgrConst::SM_INI, SpecFile(m_buttonPath));

    m_title = store.GetStr(section, "Title");
    m_toolTip = store.GetStr(section, "ToolTip");
    m_textToolTip = store.GetStr(section, "TextToolTip");
    m_fontSpec = store.GetStr(section, "Font");

    std::string text;
    if (globals.IsNT()) {
        const std::string target = store.GetStr(section, "Target");
        text = store.GetStr(section, "TargetNT", target);
    } else {
        text = store.GetStr(section, "Target");
    }
    SetTarget(text);
}

void QVButton::SetTarget(std::string_view text) {
    std::string delims = " ,";
    // An empty text would continue whatever text the shared tokenizer holds.
    const std::string keyword = text.empty() ? std::string() : UpperCase(GetToken(text, delims));
    const std::string_view rest = RestOf(text);
    const std::string ownFile = SpecFile(m_buttonPath);

    if (keyword == "APP" || keyword == "BATCH" || keyword == "PDF") {
        m_targetType = keyword;
        m_target = UpperCase(rest);
    } else if (keyword == "APPASSO" || keyword == "APPWAIT" || keyword == "RWINSTALL" ||
               keyword == "REBOOT" || keyword == "URL") {
        m_targetType = keyword;
        m_target = std::string(rest);
    } else if (keyword == "SCREEN") {
        m_targetType = keyword;
        m_target = QualifySpec(ownFile, UpperCase(GetToken({}, delims)));
    } else if (keyword == "BACK" || keyword == "EXIT" || keyword == "HELP") {
        m_targetType = keyword;
        m_target.clear();
    } else {
        m_targetType = "UNKNOWN";
        m_target = QualifySpec(ownFile, keyword);
    }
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
