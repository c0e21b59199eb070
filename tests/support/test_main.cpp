// Entry point of every test executable: a QApplication on the offscreen platform, so that
// tests of the window layer and of the forms run without a display.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No test may reach the machine's own system bus, where a restart request would be
    // carried out: tests that need a bus start a private one and name it themselves.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quorvel-tests-have-no-system-bus", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
