#pragma once

#include "support/TestProcess.h"

#include <memory>
#include <string>

namespace qv::test {

// A private X server (Xvfb) on a display number it picks itself, for the test that owns
// it; stopped when the object ends, also when the test fails.
class XvfbServer {
public:
    // True when Xvfb is installed.
    static bool Installed();
    // Starts the server and waits (bounded) until it takes connections; throws when it
    // does not come up.
    XvfbServer();
    ~XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // The display name (":42").
    const std::string& display() const { return m_display; }
    // Ends the server now, as a crash of the X server would end the session.
    void stop() { m_process.reset(); }

private:
    std::string m_display;
    std::unique_ptr<TestProcess> m_process;
};

} // namespace qv::test
