/*
 * Compares what the controls report with the Qt widgets behind them: geometry, fonts, shown text,
 * accessibility and painted pixels. A test sets a control through its public properties, then
 * reaches its widget through detail::Access::impl and reads that side as well. Sizes are in twips,
 * 15 to the pixel, until a control is switched to pixels. Before a test reads a widget's font or
 * looks at painted output, it calls ProcessPendingEvents so that queued work is done.
 */
#include "platform/base/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Events.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/Accessibility.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/TextPaneWidget.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace qv::ui {
namespace {

TEST(Canvas, PositionsAreInTheContainersUnitsAndInnerSizeInTheControlsOwn) {
    Window window;
    window.move(0, 0, 6000, 4500);
    PictureBox box(window);
    box.move(150, 300, 1500, 750);
    // Divided by 15, the twips 150, 300, 1500 and 750 give 10, 20, 100 and 50 pixels.
    EXPECT_EQ(ui::detail::Access::impl(box).widget->geometry(), QRect(10, 20, 100, 50));
    EXPECT_DOUBLE_EQ(box.scaleWidth(), 1500);
    EXPECT_DOUBLE_EQ(box.scaleHeight(), 750);

    Label label(box);
    // These are twips of the box: 30 is 2 pixels and 300 is 20, the values read back once the box
    // counts in pixels.
    label.move(30, 60, 300, 150);
    box.setScaleMode(ScaleMode::Pixels);
    EXPECT_DOUBLE_EQ(box.scaleWidth(), 100);
    EXPECT_DOUBLE_EQ(box.scaleHeight(), 50);
    // The label's numbers follow its container's unit; it does not move.
    EXPECT_DOUBLE_EQ(label.left(), 2);
    EXPECT_DOUBLE_EQ(label.width(), 20);
    label.move(5, 6);
    EXPECT_EQ(ui::detail::Access::impl(label).widget->pos(), QPoint(5, 6));
    box.setScaleMode(ScaleMode::Twips);
    // The left edge was set to 5 while the box counted in pixels, and 5 * 15 is 75 twips.
    EXPECT_DOUBLE_EQ(label.left(), 75);
    // Its own position numbers are unaffected by the container's unit.
    EXPECT_DOUBLE_EQ(box.left(), 150);
}

TEST(Canvas, TwipsAreKeptAsSetAndShownOnTheNearestPixel) {
    Window window;
    PictureBox box(window);
    box.move(100, 200, 1100, 1095);
    EXPECT_DOUBLE_EQ(box.width(), 1100);
    EXPECT_DOUBLE_EQ(box.scaleWidth(), 1100);
    // The shown geometry is rounded: 100 / 15 = 6.67 gives 7, 200 / 15 = 13.33 gives 13, and 1100
    // / 15 = 73.33 gives 73. The value in twips stays 1100, so reading a size back and setting it
    // again does not make it drift.
    EXPECT_EQ(ui::detail::Access::impl(box).widget->geometry(), QRect(7, 13, 73, 73));
    box.setScaleMode(ScaleMode::Pixels);
    // In pixels the inner width is the rounded size on screen, not 1100 / 15.
    EXPECT_DOUBLE_EQ(box.scaleWidth(), 73);
    // toPixels takes a number in the canvas's current unit: 30 stays 30 in pixel mode and becomes
    // 2 in twips.
    EXPECT_DOUBLE_EQ(box.toPixels(30), 30);
    box.setScaleMode(ScaleMode::Twips);
    EXPECT_DOUBLE_EQ(box.toPixels(30), 2);
    EXPECT_DOUBLE_EQ(box.fromPixels(3), 45);
}

TEST(Canvas, TextMeasures) {
    Window window;
    window.setFontName("Arial");
    window.setFontSize(12);
    // An empty text is still one line high, which makes it the measure for the two-line text
    // below.
    const double line = window.textHeight("");
    EXPECT_GT(line, 0);
    EXPECT_DOUBLE_EQ(window.textHeight("a\r\nb"), 2 * line);
    EXPECT_DOUBLE_EQ(window.textWidth(""), 0);
    EXPECT_GT(window.textWidth("WW"), window.textWidth("W"));
    // The width of a text with several lines is that of its widest line.
    EXPECT_DOUBLE_EQ(window.textWidth("WW\r\nW"), window.textWidth("WW"));
    // Text is measured in whole pixels, so a width in twips is a multiple of TwipsPerPixel.
    EXPECT_DOUBLE_EQ(std::fmod(window.textWidth("Menu"), TwipsPerPixel), 0);
    window.setScaleMode(ScaleMode::Pixels);
    EXPECT_DOUBLE_EQ(window.textHeight("") * TwipsPerPixel, line);
}

// Names go to fontconfig alone, so its metric aliases pick the face; a name it knows nothing
// of is shown in Liberation Sans, as is the old dialog font.
TEST(Canvas, FontNamesAreResolvedByFontconfig) {
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Quorvel No Such Face", "Liberation Sans"},
    };
    const std::string text = "Install the program now";
    for (const auto& [name, face] : cases) {
        Window window;
        Label label(window);
        // The label's widget shows which face was chosen and the window measures the text, so both
        // need the same font.
        for (Control* c : std::initializer_list<Control*>{&window, &label}) {
            c->setFontName(name);
            c->setFontSize(12);
        }
        ProcessPendingEvents();
        EXPECT_EQ(QFontInfo(ui::detail::Access::impl(label).widget->font()).family().toStdString(),
                  face)
            << name;
        // The layout measures with the same face.
        QFont expected;
        expected.setFamilies({QString(face)});
        expected.setPointSizeF(12);
        // Tells a face that is not installed on the machine apart from a wrong choice of face.
        EXPECT_EQ(QFontInfo(expected).family().toStdString(), face) << face << " is installed";
        EXPECT_DOUBLE_EQ(window.textWidth(text),
                         QFontMetrics(expected).horizontalAdvance(QString::fromStdString(text)) *
                             TwipsPerPixel)
            << name;
    }
}

// Fonts and metrics are kept per font record: measuring many titles in turn, with the
// fonts changing in between, gives each title exactly the width that a font built for that
// title alone gives it.
TEST(Canvas, KeptFontsMeasureAsNewOnes) {
    // The first two records differ in a single flag, so a kept font looked up without that flag
    // would give the second record the widths of the first.
    const ui::FontRecord fonts[] = {
        {"Arial", 11, true, false, false, false},
        {"Arial", 11, false, false, false, false},
        {"Times New Roman", 12, false, true, false, false},
        {"System", 9.75, false, false, false, false},
        {"Courier New", 8.25, false, false, true, true},
        {"Quorvel No Such Face", 14, true, true, false, false},
    };
    const std::string titles[] = {"Install", "Read me first", "WWWWWWWWWWWWWWWWWWWWWWWW",
                                  "",        "Grüße, café",   "Two\r\nlines, the second longer",
                                  "i"};
    Window window;
    // In the second round every font has been used before, so kept fonts and metrics must also be
    // right when they are met again.
    for (int round = 0; round < 2; ++round) {
        for (const ui::FontRecord& font : fonts) {
            // The properties are set one by one, which takes the window through fonts that mix the
            // old record with the new. None of these may remain in the measures taken afterwards.
            window.setFontName(font.name);
            window.setFontSize(font.size);
            window.setFontBold(font.bold);
            window.setFontItalic(font.italic);
            window.setFontStrikethrough(font.strikethrough);
            window.setFontUnderline(font.underline);
            const QFontMetrics fresh(ui::BuildQFont(ui::detail::Access::impl(window).font));
            for (const std::string& title : titles) {
                // The expected width is the widest line after splitting at CR LF; the empty title
                // gives one empty line and a width of 0.
                int widest = 0;
                for (const QString& line :
                     QString::fromStdString(title).split(QStringLiteral("\r\n")))
                    widest = std::max(widest, fresh.horizontalAdvance(line));
                EXPECT_EQ(TextWidthPixels(window, title), widest) << font.name << ": " << title;
                // Tells only one line from two, which is enough for these titles; a title with
                // more breaks would need a real count.
                EXPECT_EQ(TextHeightPixels(window, title),
                          fresh.height() * (title.find('\n') != std::string::npos ? 2 : 1))
                    << font.name << ": " << title;
            }
        }
    }
}

TEST(Controls, DefinitionTextsAreShownAsPlainText) {
    Window window;
    Label label(window);
    label.setCaption("<img src=x><b>Setup</b>");
    // The cast is not checked at run time: it relies on a Label being backed by a QLabel.
    auto* q = static_cast<QLabel*>(ui::detail::Access::impl(label).widget.data());
    EXPECT_EQ(q->textFormat(), Qt::PlainText);
    EXPECT_EQ(q->text(), QString("<img src=x><b>Setup</b>"));
    TextBox tips(window);
    tips.setText("<i>tip</i>\r\nline two");
    auto* pane =
        static_cast<ui::detail::TextPaneWidget*>(ui::detail::Access::impl(tips).widget.data());
    // The pane shows a line feed where the text was given CR LF, while text() below still returns
    // the CR LF.
    EXPECT_EQ(pane->shownText(), QString("<i>tip</i>\nline two"));
    // Read-only: typing into the pane changes nothing.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers the key before it returns, so the result can be read at once.
    QCoreApplication::sendEvent(pane, &key);
    EXPECT_EQ(pane->shownText(), QString("<i>tip</i>\nline two"));
    EXPECT_EQ(tips.text(), "<i>tip</i>\r\nline two");
    window.setCaption("<b>x</b>");
    EXPECT_EQ(ui::detail::Access::impl(window).widget->windowTitle(), QString("<b>x</b>"));
}

TEST(Controls, ToolTipsArePlainTextUnlessTheToolkitWouldTakeThemForMarkup) {
    Window window;
    PictureBox face(window);
    QWidget* widget = ui::detail::Access::impl(face).widget;
    face.setToolTipText("Install Quorvel Studio 7");
    EXPECT_EQ(widget->toolTip(), QString("Install Quorvel Studio 7"));
    EXPECT_EQ(widget->accessibleDescription(), QString("Install Quorvel Studio 7"));
    face.setToolTipText("<b>bold</b> & more");
    // Qt guesses from the content whether a tool tip is rich text. A tip that looks like markup is
    // therefore escaped and put in a paragraph, so that its tags appear as typed, and
    // white-space:pre keeps its blanks and line breaks. The plain tip above needs none of this and
    // is passed on as it is.
    EXPECT_EQ(widget->toolTip(),
              QString("<p style='white-space:pre'>&lt;b&gt;bold&lt;/b&gt; &amp; more"));
    // The description for screen readers keeps the text as given, without the escapes.
    EXPECT_EQ(widget->accessibleDescription(), QString("<b>bold</b> & more"));
}

// A screen reader sees a face as one push button named by its caption, with nothing inside
// it, and the tip pane as its text.
TEST(Controls, ScreenReadersSeeOnePushButtonAndTheTipPanesText) {
    detail::InstallAccessibility();
    Window window;
    PictureBox face(window);
    Label caption(face);
    caption.setCaption("Install");
    face.setToolTipText("Install it");
    QAccessibleInterface* plain =
        QAccessible::queryAccessibleInterface(ui::detail::Access::impl(face).widget);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->role(), QAccessible::Button);
    EXPECT_EQ(plain->childCount(), 1);
    // The interface was obtained before the role was set, and the same pointer must now answer as
    // a button: the label it counted as a child is no longer reported.
    face.setAccessibleRole(AccessibleRole::PushButton);
    face.setAccessibleName("Install");
    EXPECT_EQ(plain->role(), QAccessible::Button);
    EXPECT_EQ(plain->text(QAccessible::Name), QString("Install"));
    EXPECT_EQ(plain->text(QAccessible::Description), QString("Install it"));
    EXPECT_EQ(plain->childCount(), 0);

    TextBox tips(window);
    tips.setText("A tip\r\nand more");
    QAccessibleInterface* pane =
        QAccessible::queryAccessibleInterface(ui::detail::Access::impl(tips).widget);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->textInterface(), nullptr);
    // An end offset of -1 stands for the end of the text here.
    EXPECT_EQ(pane->textInterface()->text(0, -1), QString("A tip\nand more"));
    EXPECT_EQ(pane->text(QAccessible::Name), QString("A tip\nand more"));
    EXPECT_TRUE(pane->state().readOnly);
}

TEST(Application, LoadsTheToolkitsTranslationsForTheLanguage) {
    // Looks the text up anew on each call, so it follows the translation loaded at that moment.
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    EXPECT_TRUE(InstallToolkitTranslations("de_DE"));
    EXPECT_EQ(yes(), QString("&Ja"));
    // A language without translations also takes the German one away, so the source text returns
    // and later tests do not run in German.
    EXPECT_FALSE(InstallToolkitTranslations("xx_YY"));
    EXPECT_EQ(yes(), QString("&Yes"));
}

// The pane paints its text in its own font and colour, on its background, and shows the
// text of the last write.
TEST(Controls, TheTextBoxPaintsItsText) {
    Window window;
    window.move(0, 0, 4000, 2000);
    TextBox tips(window);
    tips.move(0, 0, 3000, 1000);
    tips.setBackColour(Rgb(255, 255, 255));
    tips.setTextColour(Rgb(255, 0, 0));
    tips.setFontName("Arial");
    tips.setFontSize(14);
    QWidget* pane = ui::detail::Access::impl(tips).widget;
    auto redPixels = [&] {
        ProcessPendingEvents();
        // grab renders the widget itself, so the window need not be shown.
        const QImage shot = pane->grab().toImage();
        // Counts strongly red pixels. White has full red too, but its green of 255 rules it out,
        // as it does the pale edges of smoothed letters.
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                red += shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 80;
        return red;
    };
    // With no text the count must be 0, which proves that neither the frame nor the background
    // adds to it.
    EXPECT_EQ(redPixels(), 0);
    tips.setText("A tip");
    const int shortTip = redPixels();
    EXPECT_GT(shortTip, 0);
    tips.setText("A much longer tip than the first one");
    EXPECT_GT(redPixels(), shortTip);
    tips.setText("");
    // Back to 0: nothing of the previous text may be left behind.
    EXPECT_EQ(redPixels(), 0);
}

// A new text repaints only the pane's inside; what the window shows then is what a full
// paint of the pane draws, frame and all.
TEST(Controls, ATextChangeLeavesThePaneAsAFullPaintDrawsIt) {
    Window window;
    window.move(0, 0, 4000, 2000);
    TextBox tips(window);
    tips.move(150, 150, 3000, 1000);
    tips.setText("A first tip");
    // The comparison below reads the window from the screen, so it has to be shown first.
    window.show();
    ProcessPendingEvents();
    QWidget* pane = ui::detail::Access::impl(tips).widget;
    QWidget* top = pane->window();
    // The short text comes after the long one, so remains of the wrapped lines would show up as a
    // difference.
    for (const char* text : {"A second, longer tip that wraps onto more lines than one", "Short"}) {
        tips.setText(text);
        ProcessPendingEvents();
        // Takes what the window shows now, without asking the pane to paint again. The pane's x
        // and y are relative to its parent widget, so they serve as window offsets only for a pane
        // placed directly in the window.
        const QImage shown =
            top->screen()
                ->grabWindow(top->winId(), pane->x(), pane->y(), pane->width(), pane->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        // Both images are brought to one format because QImage treats images of different formats
        // as unequal.
        const QImage drawn = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size()) << text;
        EXPECT_EQ(shown, drawn) << text;
    }
}

TEST(Controls, StackingAndContainers) {
    Window window;
    PictureBox a(window);
    PictureBox b(window);
    Label label(window);
    label.setContainer(b);
    EXPECT_EQ(label.container(), &b);
    EXPECT_EQ(ui::detail::Access::impl(label).widget->parentWidget(),
              ui::detail::Access::impl(b).widget.data());
    // The control moved in last lies in front of those moved in before it.
    Label second(window);
    second.setContainer(b);
    EXPECT_EQ(ui::detail::Access::impl(b).widget->children().back(),
              ui::detail::Access::impl(second).widget.data());
    // A reference to Qt's own list of children, so it shows each new order without being fetched
    // again. Siblings are drawn in list order, which puts the last one in front.
    const auto& kids = ui::detail::Access::impl(window).widget->children();
    a.bringToFront();
    EXPECT_EQ(kids.back(), ui::detail::Access::impl(a).widget.data());
    b.bringToFront();
    EXPECT_EQ(kids.back(), ui::detail::Access::impl(b).widget.data());
}

} // namespace
} // namespace qv::ui
