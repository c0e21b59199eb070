/*
 * Sends each message box to the service installed at the time.
 */
#include "platform/ui/MessageBox.h"

namespace qv::ui {

// The toolkit's own message boxes.
MessageBoxService& StandardMessageBoxService();

namespace {

MessageBoxService*& Current() {
    // Set up on first use, so it works even during static initialisation; returning a reference
    // lets ScopedMessageBoxService replace the pointer.
    static MessageBoxService* current = &StandardMessageBoxService();
    return current;
}

} // namespace

MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons, MessageIcon icon,
                          const std::string& title) {
    return Current()->show(text, buttons, icon, title);
}

ScopedMessageBoxService::ScopedMessageBoxService(MessageBoxService& service)
    : m_previous(Current()) {
    Current() = &service;
}

ScopedMessageBoxService::~ScopedMessageBoxService() {
    // Nested scopes must end in reverse order, or an ended service could come back.
    Current() = m_previous;
}

} // namespace qv::ui
