#pragma once

#include "platform/ui/MessageBox.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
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

// The message box a test expects; its buttons are checked only when given.
struct ExpectedMessage {
    std::string text;
    ui::MessageIcon icon;
    std::string title;
    std::optional<ui::MessageButtons> buttons{};
};

// Checks that exactly one message box was shown, the expected one, and forgets it, so that
// the next one can be checked the same way.
inline void ExpectOneMessage(RecordingMessageBoxes& boxes, const ExpectedMessage& expected) {
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, expected.text);
    EXPECT_EQ(boxes.shown[0].icon, expected.icon);
    EXPECT_EQ(boxes.shown[0].title, expected.title);
    if (expected.buttons) {
        EXPECT_EQ(boxes.shown[0].buttons, *expected.buttons);
    }
    boxes.shown.clear();
}

} // namespace qv::test
