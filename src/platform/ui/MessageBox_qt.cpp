#include "platform/ui/MessageBox.h"
#include "platform/ui/detail/MessageBoxDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

namespace qv::ui {

namespace detail {

namespace {

// Room in pixels that a box takes besides its text: the frame and its caption, the icon's
// column, the margins and the row of buttons. Generous, so that a box taken to fit does.
constexpr int ChromeWidth = 160;
constexpr int ChromeHeight = 160;
// The width the toolkit's box wraps its text at, about: half the screen, at most 500.
constexpr int UsualTextWidth = 500;

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

std::optional<QStyle::StandardPixmap> StylePixmap(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    }
    return std::nullopt;
}

// The work area of the screen the box goes to: that of the window in front, else the
// primary screen's.
QRect WorkArea() {
    const QWidget* front = QApplication::activeWindow();
    const QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// Whether the toolkit's box of the text lies inside the work area: the text wrapped at the
// box's usual width (a word longer than that is not broken, and widens the box) with room
// for the rest of the box.
bool FitsOnScreen(const QString& body, const QFont& font, const QRect& area) {
    const int width = std::clamp(area.width() / 2, 100, UsualTextWidth);
    const QRect text =
        QFontMetrics(font).boundingRect(QRect(0, 0, width, INT_MAX / 4), Qt::TextWordWrap, body);
    return text.width() + ChromeWidth <= area.width() &&
           text.height() + ChromeHeight <= area.height();
}

// The toolkit's box, with the text as plain text.
std::unique_ptr<QDialog> StandardBox(const QString& body, MessageButtons buttons, MessageIcon icon,
                                     const QString& title) {
    auto box = std::make_unique<QMessageBox>();
    box->setTextFormat(Qt::PlainText);
    box->setText(body);
    box->setWindowTitle(title);
    box->setIcon(BoxIcon(icon));
    if (buttons == MessageButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

// A box for a text too large for the screen: the icon, the text in a read-only pane that
// scrolls and wraps anywhere a line is too long, and the buttons, the whole box inside the
// work area. Return takes the default button (Yes or OK), Escape No or OK, as in the
// toolkit's box.
std::unique_ptr<QDialog> ScrollingBox(const QString& body, MessageButtons buttons, MessageIcon icon,
                                      const QString& title, const QRect& area) {
    auto box = std::make_unique<QDialog>();
    box->setWindowTitle(title);
    auto* row = new QHBoxLayout;
    if (const std::optional<QStyle::StandardPixmap> kind = StylePixmap(icon)) {
        auto* picture = new QLabel;
        QStyle* style = box->style();
        const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
        picture->setPixmap(style->standardIcon(*kind, nullptr, box.get()).pixmap(side, side));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    auto* pane = new QPlainTextEdit;
    pane->setReadOnly(true);
    pane->setPlainText(body);
    pane->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The keys go to the buttons; the pane scrolls with the wheel, its bar, or a click in it.
    pane->setFocusPolicy(Qt::ClickFocus);
    pane->setObjectName(QStringLiteral("qv_msgbox_text"));
    row->addWidget(pane, 1);
    auto* layout = new QVBoxLayout(box.get());
    layout->addLayout(row, 1);
    auto* buttonRow = new QDialogButtonBox;
    QPushButton* first = nullptr;
    if (buttons == MessageButtons::YesNo) {
        first = buttonRow->addButton(QDialogButtonBox::Yes);
        QObject::connect(buttonRow->addButton(QDialogButtonBox::No), &QPushButton::clicked,
                         box.get(), &QDialog::reject);
    } else {
        first = buttonRow->addButton(QDialogButtonBox::Ok);
    }
    QObject::connect(first, &QPushButton::clicked, box.get(), &QDialog::accept);
    first->setDefault(true);
    first->setFocus();
    layout->addWidget(buttonRow);
    const int width = std::min(area.width() - 40, 640);
    const int height = std::min(area.height() - 40, 2 * area.height() / 3 + ChromeHeight);
    box->resize(width, height);
    box->setMaximumSize(area.size());
    box->move(area.center() - QPoint(width / 2, height / 2));
    return box;
}

} // namespace

std::unique_ptr<QDialog> MakeMessageBox(const std::string& text, MessageButtons buttons,
                                        MessageIcon icon, const std::string& title) {
    QString body = QString::fromStdString(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString caption = QString::fromStdString(title);
    const QRect area = WorkArea();
    if (FitsOnScreen(body, QApplication::font("QMessageBox"), area))
        return StandardBox(body, buttons, icon, caption);
    return ScrollingBox(body, buttons, icon, caption, area);
}

MessageAnswer AnswerOf(const QDialog& box, int result, MessageButtons buttons) {
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (qobject_cast<const QMessageBox*>(&box))
        return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return result == QDialog::Accepted ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace detail

namespace {

class QtMessageBoxService : public MessageBoxService {
public:
    MessageAnswer show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                       const std::string& title) override {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // Nobody can answer a box nobody sees: write it down and take the first button.
            const std::string line = title + ": " + text + '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
        }
        const std::unique_ptr<QDialog> box = detail::MakeMessageBox(text, buttons, icon, title);
        const int result = box->exec();
        return detail::AnswerOf(*box, result, buttons);
    }
};

} // namespace

MessageBoxService& StandardMessageBoxService() {
    static QtMessageBoxService standard;
    return standard;
}

} // namespace qv::ui
