#pragma once

#include <exception>
#include <string>

namespace qv {

// The one error type of the program: an error number and a description, raised like the
// errors of the platform the disc definitions were written for. Start-up shows both to the
// user, so the numbers and texts of the platform's own errors are kept as users know them.
class Error : public std::exception {
public:
    Error(int number, std::string description, std::string source = {})
        : m_number(number), m_description(std::move(description)), m_source(std::move(source)) {}

    int Number() const { return m_number; }
    const std::string& Description() const { return m_description; }
    const std::string& Source() const { return m_source; }
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    int m_number{0};
    std::string m_description;
    std::string m_source;
};

// Numbers of the platform's errors that the program raises or passes on.
namespace ErrorNumber {
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DllLoad = 48;
inline constexpr int FileNotFound = 53;
// A file that is there but cannot be started as a program (a folder, a document, a Windows
// program without wine): the number of Windows' ERROR_BAD_EXE_FORMAT.
inline constexpr int NotAProgram = 193;
inline constexpr int DuplicateKey = 457;
} // namespace ErrorNumber

// The platform's errors with their standard descriptions.
Error OverflowError();
Error InvalidArgumentError();
Error DivisionByZeroError();
Error SubscriptOutOfRangeError();
Error DuplicateKeyError();
Error FileNotFoundError(const std::string& name);
Error DllLoadError();
// "Cannot run <name>: <reason>" with the number NotAProgram.
Error NotAProgramError(const std::string& name, const std::string& reason);

// The report of an error that nothing handled: "Run-time error 'N':", a blank line and the
// description.
std::string RunTimeErrorText(const std::exception& error);

} // namespace qv
