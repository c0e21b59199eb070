// What assistive technology sees of the layer's controls: a button is one push button named
// by its caption and described by its tool tip; the tip pane is text that it reads and hears
// change. Other controls are as the toolkit presents them.
#include "platform/ui/detail/Accessibility.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/TextPaneWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace qv::ui::detail {

namespace {

// A picture control or window: a push button when its control says so, with nothing
// inside it (its captions are its name), else a plain client area.
class CanvasAccessible : public QAccessibleWidget {
public:
    CanvasAccessible(QWidget* widget, ControlImpl& impl)
        : QAccessibleWidget(widget, QAccessible::Client), m_impl(impl) {}

    QAccessible::Role role() const override {
        return isButton() ? QAccessible::Button : QAccessibleWidget::role();
    }
    int childCount() const override { return isButton() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return isButton() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return isButton() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return isButton() ? nullptr : QAccessibleWidget::childAt(x, y);
    }
    QStringList actionNames() const override {
        return isButton() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }
    // Pressing the button is what Return does on it.
    void doAction(const QString& action) override {
        if (!isButton() || action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            m_impl.keyEvent(&key);
        }
    }

private:
    bool isButton() const { return m_impl.accessibleRole == AccessibleRole::PushButton; }
    ControlImpl& m_impl;
};

// The tip pane: read-only text, its whole text also its name.
class TextPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextPaneAccessible(TextPaneWidget* pane)
        : QAccessibleWidget(pane, QAccessible::StaticText), m_pane(pane) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return m_pane->shownText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // QAccessibleTextInterface: no selection, no cursor.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString& all = m_pane->shownText();
        if (end < 0 || end > all.size())
            end = static_cast<int>(all.size());
        start = std::clamp(start, 0, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(m_pane->shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    TextPaneWidget* m_pane;
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* pane = dynamic_cast<TextPaneWidget*>(widget))
        return new TextPaneAccessible(pane);
    auto* control = dynamic_cast<ControlWidget*>(widget);
    if (control && control->controlImpl().isCanvas)
        return new CanvasAccessible(widget, control->controlImpl());
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(MakeInterface);
}

void AnnounceTextChange(QWidget* widget, const QString& before, const QString& after) {
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent name(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleTextUpdateEvent text(widget, 0, before, after);
    QAccessible::updateAccessibility(&text);
}

} // namespace qv::ui::detail
