#include "platform/ui/Application.h"

#include "platform/ui/Window.h"

#include <QApplication>

namespace qv::ui {

bool EndedByUnhandledError();

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("Qv32"));
    // The program ends when its own windows say so (the hidden task-bar window included).
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

int Application::run() {
    if (EndedByUnhandledError())
        return 1;
    if (Window::OpenWindowCount() == 0)
        return 0;
    const int status = QApplication::exec();
    return EndedByUnhandledError() ? 1 : status;
}

} // namespace qv::ui
