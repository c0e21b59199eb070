#pragma once

// The Windows Imaging Component, through COM.
#include <wincodec.h>
#include <windows.h>

namespace qv::ui {

// An owned COM interface.
template <typename T> class ComRef {
public:
    ComRef() = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T** put() {
        reset();
        return &m_p;
    }
    void reset() {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }

private:
    T* m_p{nullptr};
};

// The imaging factory of the calling thread (COM is started on it once); null when the
// component is missing.
IWICImagingFactory* ImagingFactory();

} // namespace qv::ui
