/*
 * Builds real message box dialogs with the toolkit and checks their layout and their answers.
 * Short texts get the toolkit's own box, while texts too large for the screen get a dialog with a
 * scrolling pane. The first test shows each box without blocking and measures it; the second runs
 * the scrolling kind modally and turns its result into an answer, which has to match what a user
 * expects from the standard box.
 */
#include "platform/ui/MessageBox.h"
#include "platform/ui/detail/MessageBoxDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace qv::ui {
namespace {

// The buttons of a box that are on show.
std::vector<QAbstractButton*> ShownButtons(const QDialog& box) {
    // A child widget counts as visible only while its window is shown, so the list is empty for a
    // box that has not been shown yet.
    std::vector<QAbstractButton*> shown;
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        if (button->isVisible())
            shown.push_back(button);
    return shown;
}

TEST(MessageBox, EveryBoxLiesOnTheScreenWithItsButtons) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Two ways to outgrow the screen: 300 short lines are too tall as they stand, while 15,000
    // words on one line have to be wrapped first.
    std::string lines, words;
    for (int i = 0; i < 300; ++i)
        lines += "Line " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 15000; ++i)
        words += "word ";
    const struct {
        const char* what;
        std::string text;
        MessageButtons buttons;
        bool scrolls;
    } cases[] = {
        {"a short question", "Restart now?", MessageButtons::YesNo, false},
        {"300 lines", lines, MessageButtons::YesNo, true},
        {"15,000 words", words, MessageButtons::Ok, true},
        {"one word of 30,000 characters", std::string(30000, 'x'), MessageButtons::Ok, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QDialog> box =
            detail::MakeMessageBox(c.text, c.buttons, MessageIcon::Question, "Kestrane CDROM");
        box->show();
        // Lets pending layout and placement events run before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), "Kestrane CDROM");
        EXPECT_TRUE(area.contains(box->frameGeometry())) << box->frameGeometry().height();
        const auto buttons = ShownButtons(*box);
        EXPECT_EQ(buttons.size(), c.buttons == MessageButtons::YesNo ? 2u : 1u);
        for (const QAbstractButton* button : buttons)
            EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                << button->text().toStdString();
        // A box that would not fit shows the whole text in a pane that scrolls.
        const auto* pane = box->findChild<QPlainTextEdit*>();
        EXPECT_EQ(pane != nullptr, c.scrolls);
        EXPECT_EQ(qobject_cast<QMessageBox*>(box.get()) != nullptr, !c.scrolls);
        if (pane) {
            // The pane gives its line ends back as a single "\n", so the "\r\n" of the input is
            // converted before comparing.
            QString body = QString::fromStdString(c.text);
            body.replace("\r\n", "\n");
            EXPECT_EQ(pane->toPlainText(), body);
        }
        box->close();
    }
}

TEST(MessageBox, AScrollingBoxAnswersAsTheToolkitsBoxDoes) {
    // The same text as the longest word above, so each box made here is the scrolling kind.
    const std::string text(30000, 'x');
    auto answer = [&](MessageButtons buttons, const std::function<void(QDialog&)>& act) {
        const std::unique_ptr<QDialog> box =
            detail::MakeMessageBox(text, buttons, MessageIcon::None, "t");
        // Queued before exec because exec blocks: the timer fires inside its event loop, when the
        // box is already up. The action has to end the dialog, or exec would not return.
        QTimer::singleShot(0, box.get(), [&] { act(*box); });
        const int result = box->exec();
        return detail::AnswerOf(*box, result, buttons);
    };
    auto key = [](int code) {
        return [code](QDialog& box) {
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
            // Sent to the widget with the focus, as a real key would be; a key that this widget
            // ignores is passed up to its parents and so reaches the dialog.
            QApplication::sendEvent(
                QApplication::focusWidget() ? QApplication::focusWidget() : &box, &press);
        };
    };
    auto click = [](const char* label) {
        return [label](QDialog& box) {
            // Button texts may carry a mnemonic mark, so "&Yes" has to match "Yes"; the mark is
            // removed from a copy of the text.
            for (QAbstractButton* button : ShownButtons(box))
                if (button->text().remove('&') == label)
                    button->click();
        };
    };
    // Return takes Yes and Escape takes No; with a lone Ok button both keys give Ok.
    EXPECT_EQ(answer(MessageButtons::YesNo, key(Qt::Key_Return)), MessageAnswer::Yes);
    EXPECT_EQ(answer(MessageButtons::YesNo, key(Qt::Key_Escape)), MessageAnswer::No);
    EXPECT_EQ(answer(MessageButtons::YesNo, click("No")), MessageAnswer::No);
    EXPECT_EQ(answer(MessageButtons::YesNo, click("Yes")), MessageAnswer::Yes);
    EXPECT_EQ(answer(MessageButtons::Ok, key(Qt::Key_Escape)), MessageAnswer::Ok);
    EXPECT_EQ(answer(MessageButtons::Ok, key(Qt::Key_Return)), MessageAnswer::Ok);
}

} // namespace
} // namespace qv::ui
