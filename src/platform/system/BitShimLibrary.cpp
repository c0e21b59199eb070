/*
 * Each exported call goes through Bind, which loads the library when no handle is held and caches
 * the export's address in its own slot. Close drops the handle and the slots together, so the next
 * call loads and looks up afresh.
 */
#include "platform/system/BitShimLibrary.h"

#include "platform/base/Error.h"

namespace qv {

BitShimLibrary& BitShimLibrary::Instance() {
    static BitShimLibrary library;
    return library;
}

BitShimLibrary::~BitShimLibrary() {
    Close();
}

void BitShimLibrary::Close() {
    if (m_handle)
        Unload(m_handle);
    m_handle = nullptr;
    // These addresses point into the unloaded library; one left set would make Bind return it
    // without loading again.
    m_emExists = m_emShiftLeft = m_emShiftRight = m_simpleCalc = nullptr;
    ++m_binding;
}

void BitShimLibrary::UseFolder(std::string folder) {
    Close();
    m_folder = std::move(folder);
}

void* BitShimLibrary::Bind(const char* exportName, void*& slot) {
    if (slot)
        return slot;
    // When Load throws, m_handle stays null, so the next call tries again.
    if (!m_handle)
        m_handle = Load(m_folder);
    slot = Symbol(m_handle, exportName);
    if (!slot)
        throw DllLoadError();
    return slot;
}

namespace {

using PairFunction = int32_t (*)(int32_t, int32_t);

PairFunction AsPair(void* symbol) {
    return reinterpret_cast<PairFunction>(symbol);
}

} // namespace

int32_t BitShimLibrary::emShiftLeft(int32_t value, int32_t count) {
    return AsPair(Bind("emShiftLeft", m_emShiftLeft))(value, count);
}

int32_t BitShimLibrary::emShiftRight(int32_t value, int32_t count) {
    return AsPair(Bind("emShiftRight", m_emShiftRight))(value, count);
}

int32_t BitShimLibrary::SimpleCalc(int32_t a, int32_t b) {
    return AsPair(Bind("SimpleCalc", m_simpleCalc))(a, b);
}

} // namespace qv
