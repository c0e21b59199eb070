/*
 * Looks a spec up in the window's catalogue and, when it is found, records that screen as current,
 * sets up the tips box and only then lets the screen display itself.
 */
#include "screens/ShowScreen.h"

#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenWindow.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"

namespace qv {

void ShowScreen(ScreenWindow& form, const std::string& spec) {
    if (spec.empty())
        return;
    const std::unique_ptr<QVForm>* screen = LookupItem(form.Catalogue(), spec);
    if (!screen)
        return;
    // The catalogue's unique_ptr keeps ownership; this pointer is good only while the screen stays
    // catalogued.
    form.Globals().CurrentScreen = screen->get();
    ui::TextBox& tips = form.Controls().TipsText;
    ApplyFontSpec(tips, form.TipFontSpec());
    tips.setText(form.TipText());
    (*screen)->Display(form);
}

} // namespace qv
