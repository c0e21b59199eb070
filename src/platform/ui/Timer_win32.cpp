/*
 * Runs timers on window-less system timers, whose callback receives just an id; a shared map leads
 * from that id to the Timer. update() and the destructor keep the map in step with the system's
 * timers.
 */
#include "platform/ui/Timer.h"
#include "platform/ui/detail/Handlers.h"

#include <map>
#include <windows.h>

namespace qv::ui {

struct Timer::Impl {
    UINT_PTR id{0};
};

namespace {

// The running timers by the system's timer id.
std::map<UINT_PTR, Timer*>& Running() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto it = Running().find(id);
    // A tick still queued when its timer was killed finds no entry and is dropped.
    if (it != Running().end())
        InvokeHandler(it->second->onTimer);
}

} // namespace

Timer::Timer() : m_impl(std::make_unique<Impl>()) {}

Timer::~Timer() {
    if (m_impl->id) {
        KillTimer(nullptr, m_impl->id);
        Running().erase(m_impl->id);
    }
}

void Timer::update() {
    if (m_enabled && m_interval > 0) {
        // Setting a running timer again starts its interval anew.
        const UINT_PTR id = SetTimer(nullptr, m_impl->id, static_cast<UINT>(m_interval), Tick);
        // The old timer goes if the system gave another id, or 0 for failure, which leaves this
        // timer stopped and out of the map.
        if (id != m_impl->id && m_impl->id) {
            KillTimer(nullptr, m_impl->id);
            Running().erase(m_impl->id);
        }
        m_impl->id = id;
        if (id)
            Running()[id] = this;
    } else if (m_impl->id) {
        KillTimer(nullptr, m_impl->id);
        Running().erase(m_impl->id);
        m_impl->id = 0;
    }
}

} // namespace qv::ui
