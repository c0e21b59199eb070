#include "platform/ui/MessageBox.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/WindowImpl.h"

#include <cstdio>

namespace qv::ui {

namespace {

// The system's message box, whose buttons Windows labels in the user's language. It is
// modal for all the program's windows.
class SystemMessageBoxService : public MessageBoxService {
public:
    MessageAnswer show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                       const std::string& title) override {
        if (Offscreen()) {
            // Nobody can answer a box nobody sees: write it down and take the first button.
            const std::string line = title + ": " + text + '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
        }
        // In front of the program's front window, which it belongs to; the program's other
        // windows take no input meanwhile.
        HWND owner = FrontProgramWindow();
        UINT type = (owner ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND;
        type |= buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
        switch (icon) {
        case MessageIcon::None:
            break;
        case MessageIcon::Warning:
            type |= MB_ICONWARNING;
            break;
        case MessageIcon::Question:
            type |= MB_ICONQUESTION;
            break;
        case MessageIcon::Error:
            type |= MB_ICONERROR;
            break;
        }
        const std::vector<HWND> disabled = DisableProgramWindows(owner);
        const int answer = MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), type);
        EnableWindows(disabled);
        if (buttons == MessageButtons::YesNo)
            return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
        return MessageAnswer::Ok;
    }
};

} // namespace

MessageBoxService& StandardMessageBoxService() {
    static SystemMessageBoxService standard;
    return standard;
}

} // namespace qv::ui
