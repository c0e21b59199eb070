#pragma once

#include <string>

namespace qv::ui {

enum class MessageIcon { None, Warning, Question, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Shows modal message boxes. The program uses the one installed at the time; tests install
// one that answers without a person.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageAnswer show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                               const std::string& title) = 0;
};

// A modal message box with the text shown as plain text.
MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons, MessageIcon icon,
                          const std::string& title);

// Installs a service for its lifetime and puts the previous one back after.
class ScopedMessageBoxService {
public:
    explicit ScopedMessageBoxService(MessageBoxService& service);
    ~ScopedMessageBoxService();
    ScopedMessageBoxService(const ScopedMessageBoxService&) = delete;
    ScopedMessageBoxService& operator=(const ScopedMessageBoxService&) = delete;

private:
    MessageBoxService* m_previous;
};

} // namespace qv::ui
