#pragma once

#include <cstdint>
#include <string>

// Qv32's binding to the native library bitshim (libbitshim.so, bitshim.dll on Windows,
// beside the executable). The library is opened by its absolute path on the first call and each
// function is bound by its export name when first used. A missing library raises error 53 "File not
// found: libbitshim.so"; one that cannot be loaded or lacks the function raises error 48.
namespace qv {

class BitShimLibrary {
public:
    // The one binding of the process, as the platform keeps one copy of a loaded library.
    static BitShimLibrary& Instance();

    ~BitShimLibrary();
    BitShimLibrary(const BitShimLibrary&) = delete;
    BitShimLibrary& operator=(const BitShimLibrary&) = delete;

    // The exports; `posixPath` is the file system path to test.
    int32_t emExists(const std::string& posixPath, int32_t mode);
    int32_t emShiftLeft(int32_t value, int32_t count);
    int32_t emShiftRight(int32_t value, int32_t count);
    int32_t SimpleCalc(int32_t a, int32_t b);

    // Closes the library and takes it from `folder` (POSIX) on the next call; an empty
    // folder goes back to the program's own folder. For tests.
    void UseFolder(std::string folder);

    // Counts the times the library was closed: answers given while it stays the same came
    // from the library now loaded.
    std::uint64_t Binding() const { return m_binding; }

    // libbitshim.so on Linux, bitshim.dll on Windows.
    static const char* const FileName;

private:
    BitShimLibrary() = default;
    void* Bind(const char* exportName, void*& slot);
    void Close();
    // The system's side: the library of a folder (the program's own when empty) loaded by
    // its full path, raising the errors above; an export's address (null when missing); the
    // library let go of.
    static void* Load(const std::string& folder);
    static void* Symbol(void* handle, const char* exportName);
    static void Unload(void* handle);

    std::string m_folder; // empty: the program's own folder
    void* m_handle{nullptr};
    void* m_emExists{nullptr};
    void* m_emShiftLeft{nullptr};
    void* m_emShiftRight{nullptr};
    void* m_simpleCalc{nullptr};
    std::uint64_t m_binding{0};
};

} // namespace qv
