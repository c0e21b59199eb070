/*
 * Asks Windows for an error number's text, converts it from the code page and trims its end.
 */
#include "platform/system/ErrorText.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv::sys {

std::string SystemErrorText(std::uint32_t error) {
    char* text = nullptr;
    // The system allocates the buffer and writes its address into text, hence the cast; LocalFree
    // releases it after the copy.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text ? FromAnsi(std::string_view(text, n)) : std::string();
    if (text)
        LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied"; a text of only these characters ends up
    // empty and gives "error N".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

} // namespace qv::sys
