#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace qv {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// Status codes as the registry functions return them.
enum class RegStatus : uint32_t {
    Success = 0,
    Failed = 1,
    NotFound = 2,
    AccessDenied = 5,
    MoreData = 234,
    NoMoreItems = 259,
};

inline constexpr uint32_t REG_SZ_TYPE = 1;

// An open key: the key's row (Linux) or handle (Windows). The store that gave it keeps
// whatever it holds and lets go of it when the store goes; closing a key is a no-op.
struct RegKey {
    int64_t id{0};
};

// The registry: a hierarchy of keys with named values below four predefined roots, held in
// one SQLite database on Linux; on Windows it is the system's (the Reg*A functions). Names are
// compared without regard to case; subkeys enumerate in the order of their folded names, values in
// the order they were first set. Every change runs in a transaction; SQL takes names and data only
// as bound parameters.
class RegistryStore {
public:
    // QUORVEL_REGISTRY_DB when set, else $XDG_CONFIG_HOME/quorvel/registry.db (default
    // ~/.config/quorvel/registry.db).
    static std::string DefaultDatabasePath();
    // Opens (creating as needed) the database; nullptr when that fails.
    static std::unique_ptr<RegistryStore>
    Open(const std::string& databasePath = DefaultDatabasePath());

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    class OpenToken {
        friend class RegistryStore;
        OpenToken() = default;
    };
    RegistryStore(OpenToken, sqlite3* db) : m_db(db) {}
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // A key path is backslash-separated below the root; empty components are skipped.
    std::optional<RegKey> OpenKey(RegistryRoot root, std::string_view path);
    std::optional<RegKey> CreateKey(RegistryRoot root, std::string_view path);
    std::optional<RegKey> CreateKey(const RegKey& parent, std::string_view path);

    // A string value into a buffer of bufferBytes (8-bit form, with its NUL). When the
    // data does not fit, MoreData and the part that fits, cut between characters.
    RegStatus QueryString(const RegKey& key, std::string_view name, std::size_t bufferBytes,
                          std::string& data, uint32_t& type);
    // The name of subkey `index`; MoreData when it does not fit nameChars (with its NUL).
    RegStatus EnumKey(const RegKey& key, uint32_t index, std::size_t nameChars, std::string& name);
    // The name and data of value `index`, with the limits of the two buffers.
    RegStatus EnumValue(const RegKey& key, uint32_t index, std::size_t nameChars,
                        std::size_t dataBytes, std::string& name, std::string& data);
    RegStatus SetString(const RegKey& key, std::string_view name, std::string_view value);
    RegStatus DeleteValue(const RegKey& key, std::string_view name);
    // Deletes a subkey with its values; AccessDenied while it has subkeys of its own.
    RegStatus DeleteKey(const RegKey& key, std::string_view subkey);

private:
    std::optional<int64_t> FindChild(int64_t parent, std::string_view name);
    bool KeyExists(int64_t id);

    std::unique_ptr<sqlite3, DatabaseCloser> m_db;
    // The keys the system opened for this store (Windows, where the registry is the
    // system's and a key is a handle), closed with the store.
    std::vector<std::int64_t> m_openKeys;
};

} // namespace qv
