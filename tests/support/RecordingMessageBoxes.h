#pragma once

#include "platform/ui/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

namespace qv::test {

// Answers message boxes without a person and records each one. Installed for its lifetime.
class RecordingMessageBoxes : public ui::MessageBoxService {
public:
    struct Shown {
        std::string text;
        ui::MessageButtons buttons;
        ui::MessageIcon icon;
        std::string title;
    };

    RecordingMessageBoxes() : m_scope(*this) {}

    // Answers given in order; when they run out, OK or Yes.
    void answer(ui::MessageAnswer a) { m_answers.push_back(a); }

    ui::MessageAnswer show(const std::string& text, ui::MessageButtons buttons,
                           ui::MessageIcon icon, const std::string& title) override {
        shown.push_back({text, buttons, icon, title});
        if (!m_answers.empty()) {
            const ui::MessageAnswer a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        return buttons == ui::MessageButtons::YesNo ? ui::MessageAnswer::Yes
                                                    : ui::MessageAnswer::Ok;
    }

    std::vector<Shown> shown;

private:
    std::deque<ui::MessageAnswer> m_answers;
    ui::ScopedMessageBoxService m_scope;
};

} // namespace qv::test
