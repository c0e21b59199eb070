// Entry point of the Windows build's tests that make windows: the window layer's
// application, its windows drawn in memory only, as the Linux tests use Qt's offscreen
// platform.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qv::ui::Application::UseOffscreenPlatform();
    qv::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
