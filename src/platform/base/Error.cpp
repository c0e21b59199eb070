/*
 * Builds the program's numbered errors and turns a caught exception into message text. The
 * factories only return an Error; the caller throws it, as KeyedCollection does.
 */
#include "platform/base/Error.h"

namespace qv {

Error OverflowError() {
    return {ErrorNumber::Overflow, "Overflow"};
}

Error InvalidArgumentError() {
    return {ErrorNumber::InvalidArgument, "Invalid procedure call or argument"};
}

Error DivisionByZeroError() {
    return {ErrorNumber::DivisionByZero, "Division by zero"};
}

Error SubscriptOutOfRangeError() {
    return {ErrorNumber::SubscriptOutOfRange, "Subscript out of range"};
}

Error DuplicateKeyError() {
    return {ErrorNumber::DuplicateKey,
            "This key is already associated with an element of this collection"};
}

Error FileNotFoundError(const std::string& name) {
    return {ErrorNumber::FileNotFound, "File not found: " + name};
}

Error DllLoadError() {
    return {ErrorNumber::DllLoad, "Error in loading DLL"};
}

std::string RunTimeErrorText(const std::exception& error) {
    // The cast finds an Error behind the base reference, so its number can be shown: a duplicate
    // key starts with "Run-time error '457':". Other exceptions have no number and give just their
    // what() text.
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return "Run-time error '" + std::to_string(e->Number()) + "':\r\n\r\n" + e->Description();
    return std::string("Run-time error:\r\n\r\n") + error.what();
}

Error NotAProgramError(const std::string& name, const std::string& reason) {
    return {ErrorNumber::NotAProgram, "Cannot run " + name + ": " + reason};
}

} // namespace qv
