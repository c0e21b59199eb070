// The registry is the system's: RegOpenKeyExA, RegCreateKeyA, RegQueryValueExA,
// RegEnumKeyExA, RegEnumValueA, RegSetValueExA, RegDeleteKeyA, RegDeleteValueA and
// RegCloseKey, with the program's texts in the system's code page. A key is its handle;
// the store closes the handles it opened when it goes.
#include "platform/ini/RegistryStore.h"
#include "platform/text/AnsiText.h"

#include <algorithm>
#include <vector>
#include <windows.h>

namespace qv {
namespace {

// These handles are predefined by Windows and usable without opening them.
HKEY RootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users:
        return HKEY_USERS;
    }
    return HKEY_CURRENT_USER;
}

// Inverse of IdOf. Both go through intptr_t, so a handle survives the trip through the 64-bit id
// whatever the pointer size.
HKEY HandleOf(const RegKey& key) {
    return reinterpret_cast<HKEY>(static_cast<intptr_t>(key.id));
}

std::int64_t IdOf(HKEY key) {
    return static_cast<std::int64_t>(reinterpret_cast<intptr_t>(key));
}

// The path below the root with its empty components dropped, in the system's code page.
std::string SystemPath(std::string_view path) {
    std::string joined;
    while (!path.empty()) {
        const std::size_t slash = path.find('\\');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty())
            joined += (joined.empty() ? "" : "\\") + std::string(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return ToAnsi(joined);
}

// The system's functions take names as C strings, so a NUL inside would cut the name short and
// reach a different key or value.
bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Codes without a RegStatus of their own, such as ERROR_INVALID_HANDLE, become Failed.
RegStatus StatusOf(LONG result) {
    switch (result) {
    case ERROR_SUCCESS:
        return RegStatus::Success;
    case ERROR_FILE_NOT_FOUND:
        return RegStatus::NotFound;
    case ERROR_ACCESS_DENIED:
        return RegStatus::AccessDenied;
    case ERROR_MORE_DATA:
        return RegStatus::MoreData;
    case ERROR_NO_MORE_ITEMS:
        return RegStatus::NoMoreItems;
    default:
        return RegStatus::Failed;
    }
}

// Registry text as the program holds it: without the NULs that end it.
std::string TextOf(const std::vector<char>& bytes, DWORD size) {
    // size is what the system reported, so it is held to the buffer's length. Stored text may end
    // in no NUL, one or several; only those at the end are dropped, and one in the middle stays.
    std::string_view text(bytes.data(), std::min<std::size_t>(size, bytes.size()));
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return FromAnsi(text);
}

} // namespace

// A RegKey from this store is no longer usable afterwards. The list has an entry for every
// successful open or create, so opening one key twice adds two.
RegistryStore::~RegistryStore() {
    for (const std::int64_t key : m_openKeys)
        RegCloseKey(HandleOf(RegKey{key}));
}

// m_db is null on Windows, so this is never run; the header's unique_ptr still needs it defined.
void RegistryStore::DatabaseCloser::operator()(sqlite3*) const {}

std::string RegistryStore::DefaultDatabasePath() {
    return {};
}

// Touches nothing in the system, so missing rights show up only when a key is opened or used.
std::unique_ptr<RegistryStore> RegistryStore::Open(const std::string& /*databasePath*/) {
    return std::make_unique<RegistryStore>(OpenToken{}, nullptr);
}

std::optional<RegKey> RegistryStore::OpenKey(RegistryRoot root, std::string_view path) {
    if (HasNul(path))
        return std::nullopt;
    const std::string subKey = SystemPath(path);
    HKEY key = nullptr;
    // Written to where the user may, else read only (a machine-wide key without rights).
    LONG result = RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    // Only a refusal is tried again; a missing key fails at once. With the read-only handle the
    // queries work, while a later SetString gives AccessDenied.
    if (result == ERROR_ACCESS_DENIED)
        result = RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    m_openKeys.push_back(IdOf(key));
    return RegKey{IdOf(key)};
}

// The predefined root handle serves as the parent, so no extra handle is opened for it.
std::optional<RegKey> RegistryStore::CreateKey(RegistryRoot root, std::string_view path) {
    return CreateKey(RegKey{IdOf(RootKey(root))}, path);
}

std::optional<RegKey> RegistryStore::CreateKey(const RegKey& parent, std::string_view path) {
    if (HasNul(path))
        return std::nullopt;
    HKEY key = nullptr;
    // Opens the key if it exists, and otherwise creates it with any missing keys on the way.
    if (RegCreateKeyA(HandleOf(parent), SystemPath(path).c_str(), &key) != ERROR_SUCCESS)
        return std::nullopt;
    m_openKeys.push_back(IdOf(key));
    return RegKey{IdOf(key)};
}

// Asks for the size first, then reads into a buffer of its own, so the caller's limit is applied
// to the decoded text and not to the raw bytes. data and type stay untouched unless the read
// succeeds.
RegStatus RegistryStore::QueryString(const RegKey& key, std::string_view name,
                                     std::size_t bufferBytes, std::string& data, uint32_t& type) {
    if (HasNul(name))
        return RegStatus::NotFound;
    const std::string valueName = ToAnsi(name);
    DWORD valueType = 0;
    DWORD size = 0;
    LONG result =
        RegQueryValueExA(HandleOf(key), valueName.c_str(), nullptr, &valueType, nullptr, &size);
    std::vector<char> bytes;
    // The value may grow between the two calls: asked again until it fits.
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        // The extra byte keeps the buffer from being empty for a value of size 0; a null pointer
        // would make the call report the size only.
        bytes.assign(size + 1, '\0');
        // Goes in as the capacity and comes back as the value's size, so it is set anew on each
        // round. On ERROR_MORE_DATA it holds the size needed, which the next round allocates.
        size = static_cast<DWORD>(bytes.size());
        result = RegQueryValueExA(HandleOf(key), valueName.c_str(), nullptr, &valueType,
                                  reinterpret_cast<BYTE*>(bytes.data()), &size);
        if (result == ERROR_SUCCESS)
            break;
    }
    if (result != ERROR_SUCCESS)
        return StatusOf(result);
    // Passed on as stored, which need not be REG_SZ, since other programs write to this registry
    // too.
    type = valueType;
    const std::string text = TextOf(bytes, size);
    // Measured without the stored NULs, plus one: abcd needs 5 bytes, and a buffer of 4 gets at
    // most 3 and MoreData.
    if (EightBitLength(text, SystemCodePage()) + 1 <= bufferBytes) {
        data = text;
        return RegStatus::Success;
    }
    // What fits, cut between characters, as the settings store reads a long value.
    data =
        std::string(CutToEightBit(text, bufferBytes > 0 ? bufferBytes - 1 : 0, SystemCodePage()));
    return RegStatus::MoreData;
}

RegStatus RegistryStore::EnumKey(const RegKey& key, uint32_t index, std::size_t nameChars,
                                 std::string& name) {
    // At least one element, so that data() points at real storage even when nameChars is 0.
    std::vector<char> buffer(std::max<std::size_t>(nameChars, 1));
    // Goes in counting room for the NUL and comes back without it: abc fits a buffer of 4 and
    // returns 3. When the name does not fit, name is left as it was.
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG result = RegEnumKeyExA(HandleOf(key), index, buffer.data(), &length, nullptr,
                                      nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS)
        name = FromAnsi(std::string_view(buffer.data(), length));
    return StatusOf(result);
}

RegStatus RegistryStore::EnumValue(const RegKey& key, uint32_t index, std::size_t nameChars,
                                   std::size_t dataBytes, std::string& name, std::string& data) {
    std::vector<char> nameBuffer(std::max<std::size_t>(nameChars, 1));
    std::vector<char> dataBuffer(std::max<std::size_t>(dataBytes, 1));
    DWORD nameLength = static_cast<DWORD>(nameBuffer.size());
    DWORD dataLength = static_cast<DWORD>(dataBuffer.size());
    const LONG result =
        RegEnumValueA(HandleOf(key), index, nameBuffer.data(), &nameLength, nullptr, nullptr,
                      reinterpret_cast<BYTE*>(dataBuffer.data()), &dataLength);
    // The two lengths differ in kind: the name's excludes its NUL, while the data's counts the
    // NULs stored with it, which TextOf takes off. On any other result both outputs stay
    // unchanged.
    if (result == ERROR_SUCCESS) {
        name = FromAnsi(std::string_view(nameBuffer.data(), nameLength));
        data = TextOf(dataBuffer, dataLength);
    }
    return StatusOf(result);
}

RegStatus RegistryStore::SetString(const RegKey& key, std::string_view name,
                                   std::string_view value) {
    if (HasNul(name) || HasNul(value))
        return RegStatus::Failed;
    const std::string data = ToAnsi(value);
    // The size counts the NUL that c_str() supplies, as REG_SZ data should include it: ab is
    // written as 3 bytes.
    return StatusOf(RegSetValueExA(HandleOf(key), ToAnsi(name).c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>(data.size() + 1)));
}

RegStatus RegistryStore::DeleteValue(const RegKey& key, std::string_view name) {
    // No value can have such a name, so it is reported as missing.
    if (HasNul(name))
        return RegStatus::NotFound;
    return StatusOf(RegDeleteValueA(HandleOf(key), ToAnsi(name).c_str()));
}

RegStatus RegistryStore::DeleteKey(const RegKey& key, std::string_view subkey) {
    // A name with a NUL is treated like an empty one. An empty path would stand for the key
    // itself, so both are refused below before the system is asked.
    const std::string path = HasNul(subkey) ? std::string() : SystemPath(subkey);
    if (path.empty())
        return RegStatus::AccessDenied; // a key is deleted through its parent
    // The system refuses a key that has subkeys of its own (ERROR_ACCESS_DENIED).
    return StatusOf(RegDeleteKeyA(HandleOf(key), path.c_str()));
}

} // namespace qv
