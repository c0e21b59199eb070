#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace qv::ui {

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
        QMessageBox box;
        box.setTextFormat(Qt::PlainText);
        QString body = QString::fromStdString(text);
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        box.setText(body);
        box.setWindowTitle(QString::fromStdString(title));
        switch (icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        if (buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }
};

} // namespace

MessageBoxService& StandardMessageBoxService() {
    static QtMessageBoxService standard;
    return standard;
}

} // namespace qv::ui
