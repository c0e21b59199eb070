#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class QVForm;

// One button of the menu, read from one INI section named by its spec ('file|section').
// Init reads the section; writing Target runs the target grammar, which splits the
// target text into the kind (TargetType) and its argument text (Target).
//
// How the button is shown and how it reacts to the pointer and to a click are added next to
// this class by the display code; the launch runners by the target code.
class QVButton {
public:
    // The screen that shows the button at present; not owned.
    QVForm* Owner() const { return m_owner; }
    void SetOwner(QVForm* owner) { m_owner = owner; }

    const std::string& ButtonType() const { return m_buttonType; }
    const std::string& ButtonPath() const { return m_buttonPath; }

    // Binds the button to its spec and presentation type ("Button" or "RollOver") and reads
    // its section. Reports nothing: a missing file or section gives empty texts.
    void Init(std::string_view bpath, std::string_view butType);

    const std::string& ToolTip() const { return m_toolTip; }
    void SetToolTip(std::string text) { m_toolTip = std::move(text); }
    const std::string& TextToolTip() const { return m_textToolTip; }
    void SetTextToolTip(std::string text) { m_textToolTip = std::move(text); }
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string text) { m_title = std::move(text); }
    const std::string& FontSpec() const { return m_fontSpec; }

    const std::string& Target() const { return m_target; }
    const std::string& TargetType() const { return m_targetType; }
    // The target grammar: sets TargetType and Target from a target text.
    void SetTarget(std::string_view text);

    int16_t CapTop() const { return m_capTop; }
    int16_t CapLeft() const { return m_capLeft; }
    bool WasOver() const { return m_wasOver; }

private:
    QVForm* m_owner{nullptr};
    std::string m_buttonPath;
    std::string m_title;
    std::string m_toolTip;
    std::string m_textToolTip;
    std::string m_fontSpec;
    int16_t m_capTop{0};
    int16_t m_capLeft{0};
    std::string m_target;
    std::string m_targetType;
    std::string m_buttonType;
    bool m_wasOver{false};
};

} // namespace qv
