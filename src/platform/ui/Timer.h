#pragma once

#include <functional>
#include <memory>

namespace qv::ui {

// A periodic timer on the user-interface thread. It ticks only while events are processed.
// An interval of 0 stops it; it is enabled when created.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);

    std::function<void()> onTimer;

private:
    struct Impl;
    void update();
    std::unique_ptr<Impl> m_impl;
    int m_interval{0};
    bool m_enabled{true};
};

} // namespace qv::ui
