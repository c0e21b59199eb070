#pragma once

class QString;
class QWidget;

namespace qv::ui::detail {

// Makes the toolkit present the layer's controls to assistive technology as the controls'
// accessible roles say (src/platform/ui/Accessibility.cpp). Once, before the first window.
void InstallAccessibility();

// Tells assistive technology that the text of a control changed (the tip pane's).
void AnnounceTextChange(QWidget* widget, const QString& before, const QString& after);

} // namespace qv::ui::detail
