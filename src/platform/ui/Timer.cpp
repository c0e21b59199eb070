/*
 * Stores the settings and has update() start or stop the timer; a negative interval counts as 0.
 */
#include "platform/ui/Timer.h"

namespace qv::ui {

void Timer::setInterval(int milliseconds) {
    m_interval = milliseconds < 0 ? 0 : milliseconds;
    update();
}

void Timer::setEnabled(bool on) {
    m_enabled = on;
    update();
}

} // namespace qv::ui
