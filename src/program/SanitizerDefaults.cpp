// Defaults for the sanitizer runtimes when the program is built with them: leaks inside the
// system's font, style and bus libraries are theirs to keep (and go unmentioned), and
// undefined behaviour stops the program with a stack trace. Unused in ordinary builds.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libgobject\nleak:libgio\n"
           "leak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\nleak:libQt6DBus\nleak:libX11\n"
           "leak:libxcb\nleak:libICE\nleak:libSM\n";
}

// A program's output is part of what tests check: the count of suppressed leaks is not.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
