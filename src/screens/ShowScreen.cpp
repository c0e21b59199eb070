#include "screens/ShowScreen.h"

#include "screens/QVForm.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "shell/MainForm.h"
#include "shell/QVGlobals.h"

namespace qv {

void ShowScreen(MainForm& form, const std::string& spec) {
    if (spec.empty())
        return;
    const std::unique_ptr<QVForm>* screen = LookupItem(form.Screens, spec);
    if (!screen)
        return;
    QVGlobals::CurrentScreen = screen->get();
    ApplyFontSpec(form.TipsText, form.TextTipsFont);
    form.TipsText.setText(form.TextToolTip);
    (*screen)->Display(form);
}

} // namespace qv
