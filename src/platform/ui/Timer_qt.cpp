/*
 * Runs the timer on a QTimer, which update() starts anew or stops according to both settings.
 */
#include "platform/ui/Timer.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QTimer>

namespace qv::ui {

struct Timer::Impl {
    QTimer timer;
};

Timer::Timer() : m_impl(std::make_unique<Impl>()) {
    // onTimer is read at each tick, so it may be assigned or replaced later.
    QObject::connect(&m_impl->timer, &QTimer::timeout, [this] { InvokeHandler(onTimer); });
}

Timer::~Timer() = default;

void Timer::update() {
    if (m_enabled && m_interval > 0)
        m_impl->timer.start(m_interval);
    else
        m_impl->timer.stop();
}

} // namespace qv::ui
