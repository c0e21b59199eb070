#include "screens/ActivateButton.h"

#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenWindow.h"
#include "screens/ShowScreen.h"
#include "services/QVUtilities.h"
#include "targets/TestForCD.h"

namespace qv {

void ActivateButton(ScreenWindow& form, const std::string& key) {
    QVForm* screen = form.Globals().CurrentScreen;
    if (!screen)
        return;
    const std::shared_ptr<QVButton>* found = LookupItem(screen->Buttons, key);
    if (!found)
        return;
    // Held here: the screen shown next may be one that no longer holds this button.
    const std::shared_ptr<QVButton> button = *found;
    VerifyMedia(form.Globals().ConfigPath, true);
    ShowScreen(form, button->Click(form));
}

} // namespace qv
