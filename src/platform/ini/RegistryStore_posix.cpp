/*
 * Stores the registry tree in two SQLite tables, one row per key pointing at its parent's row and
 * one row per value pointing at its key. Open creates the tables and the root rows; after that a
 * path is walked one component at a time through FindChild, and the row id it reaches is what a
 * RegKey carries. Matching uses the folded name, while the name column keeps the spelling that
 * enumeration gives back. The methods that change rows check and write inside one Transaction, so
 * an early return undoes what they had begun.
 */
#include "platform/ini/RegistryStore.h"
#include "platform/paths/UserFolders.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"

#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace qv {
namespace {

// One prepared statement; parameters are bound, never spliced into the SQL.
class Statement {
public:
    // A failed prepare leaves m_statement null. Binding then does nothing and step() gives
    // SQLITE_ERROR, so callers need to check only the step.
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_statement != nullptr; }
    Statement& bind(int i, int64_t v) {
        sqlite3_bind_int64(m_statement, i, v);
        return *this;
    }
    Statement& bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers bind temporaries such as
        // FoldCase(name), which are gone before step() runs.
        sqlite3_bind_text(m_statement, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    // Columns count from 0, while bound parameters count from 1. Read them only after step() gave
    // SQLITE_ROW.
    int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string text(int column) const {
        // The text is fetched before its byte count, because the fetch may convert the column and
        // change its length. Taking the count keeps a NUL inside the data; an SQL NULL becomes an
        // empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return p ? std::string(p,
                               static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                 : std::string();
    }

private:
    sqlite3_stmt* m_statement{nullptr};
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so what a method reads before writing cannot be
    // changed by another connection in between. SQLite does not nest BEGIN: a second Transaction
    // on the same connection would be inactive.
    explicit Transaction(sqlite3* db) : m_db(db) {
        m_active = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (m_active)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return m_active; }
    bool commit() {
        if (!m_active)
            return false;
        m_active = false;
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db;
    bool m_active{false};
};

// In the order of RegistryRoot, since Open stores entry i under the id that RootId computes for
// enumerator i.
constexpr const char* RootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                     "HKEY_USERS"};

// Roots take ids 1 to 4, for example CurrentUser (1) becomes 2. Id 0 is left for the parent column
// of the roots themselves.
int64_t RootId(RegistryRoot root) {
    return static_cast<int64_t>(root) + 1;
}

std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('\\');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// 8-bit length with the terminating NUL.
std::size_t StoredBytes(std::string_view text) {
    // Limits are counted in the system's code page, as callers size their buffers, and not in the
    // bytes the database holds.
    return EightBitLength(text, SystemCodePage()) + 1;
}

} // namespace

// Keys are plain row ids here, so closing the database through m_db releases everything.
RegistryStore::~RegistryStore() = default;

void RegistryStore::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

std::string RegistryStore::DefaultDatabasePath() {
    // A variable that is set but empty counts as not set.
    if (const char* explicitPath = std::getenv("QUORVEL_REGISTRY_DB");
        explicitPath && *explicitPath)
        return explicitPath;
    std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    if (config.empty())
        config = "/tmp";
    return config + "/quorvel/registry.db";
}

std::unique_ptr<RegistryStore> RegistryStore::Open(const std::string& databasePath) {
    // A bare file name, or one directly below / (slash at 0), has no folder to make. The outcome
    // is not looked at here: if the folder is still missing, opening the database fails below.
    if (const auto slash = databasePath.rfind('/'); slash != std::string::npos && slash > 0)
        MakePrivateFolders(databasePath.substr(0, slash));
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one store at
    // the same time.
    const int opened =
        sqlite3_open_v2(databasePath.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result is checked, because SQLite usually hands out a handle even when
    // opening fails, and that handle has to be closed too.
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK)
        return nullptr;
    // Waits up to 5000 ms for another connection's lock instead of failing at once. Set before the
    // schema runs, which may already meet such a lock.
    sqlite3_busy_timeout(db.get(), 5000);
    // The UNIQUE pairs make names that differ only in case the same entry, and SetString's ON
    // CONFLICT depends on the second one. seq rises with each new value and gives EnumValue its
    // order; a value deleted and set again moves to the end.
    static constexpr const char* Schema =
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
        " name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(parent, folded));"
        "CREATE TABLE IF NOT EXISTS reg_values(seq INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
        " name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB,"
        " UNIQUE(key, folded));";
    if (sqlite3_exec(db.get(), Schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    auto store = std::make_unique<RegistryStore>(OpenToken{}, db.release());
    // Declared after store, so on an early return it rolls back before the connection closes.
    Transaction transaction(store->m_db.get());
    for (int i = 0; i < 4; ++i) {
        // Runs at every opening: OR IGNORE leaves existing roots as they are and still ends in
        // SQLITE_DONE.
        Statement insert(
            store->m_db.get(),
            "INSERT OR IGNORE INTO reg_keys(id, parent, name, folded) VALUES(?, 0, ?, ?)");
        insert.bind(1, int64_t{i + 1}).bind(2, RootNames[i]).bind(3, FoldCase(RootNames[i]));
        if (insert.step() != SQLITE_DONE)
            return nullptr;
    }
    // Also false when BEGIN had failed, which is not checked earlier.
    if (!transaction.commit())
        return nullptr;
    return store;
}

// At most one row can match, by UNIQUE(parent, folded). An SQL error looks the same as a missing
// child.
std::optional<int64_t> RegistryStore::FindChild(int64_t parent, std::string_view name) {
    Statement find(m_db.get(), "SELECT id FROM reg_keys WHERE parent = ? AND folded = ?");
    find.bind(1, parent).bind(2, FoldCase(name));
    if (find.step() != SQLITE_ROW)
        return std::nullopt;
    return find.integer(0);
}

// A RegKey is only a number and may outlive its row, so CreateKey and SetString ask this inside
// their transaction before they write.
bool RegistryStore::KeyExists(int64_t id) {
    Statement find(m_db.get(), "SELECT 1 FROM reg_keys WHERE id = ?");
    find.bind(1, id);
    return find.step() == SQLITE_ROW;
}

// An empty path gives the root's id without a lookup.
std::optional<RegKey> RegistryStore::OpenKey(RegistryRoot root, std::string_view path) {
    int64_t id = RootId(root);
    for (std::string_view part : Components(path)) {
        const std::optional<int64_t> child = FindChild(id, part);
        if (!child)
            return std::nullopt;
        id = *child;
    }
    return RegKey{id};
}

// Starts no transaction of its own, as the overload it calls begins one.
std::optional<RegKey> RegistryStore::CreateKey(RegistryRoot root, std::string_view path) {
    return CreateKey(RegKey{RootId(root)}, path);
}

// All or nothing: for a\b\c with a present, b and c are inserted, and if c fails b is rolled back
// too. An empty path gives the parent back.
std::optional<RegKey> RegistryStore::CreateKey(const RegKey& parent, std::string_view path) {
    Transaction transaction(m_db.get());
    if (!transaction.active() || !KeyExists(parent.id))
        return std::nullopt;
    int64_t id = parent.id;
    for (std::string_view part : Components(path)) {
        if (const std::optional<int64_t> child = FindChild(id, part)) {
            id = *child;
            continue;
        }
        // The count includes the NUL, so 255 bytes is the longest new name. Existing keys are
        // found above and not measured.
        if (StoredBytes(part) > 256)
            return std::nullopt; // a key name longer than the name limit
        Statement insert(m_db.get(), "INSERT INTO reg_keys(parent, name, folded) VALUES(?, ?, ?)");
        insert.bind(1, id).bind(2, part).bind(3, FoldCase(part));
        if (insert.step() != SQLITE_DONE)
            return std::nullopt;
        // The new row becomes the parent of the next component.
        id = sqlite3_last_insert_rowid(m_db.get());
    }
    if (!transaction.commit())
        return std::nullopt;
    return RegKey{id};
}

RegStatus RegistryStore::QueryString(const RegKey& key, std::string_view name,
                                     std::size_t bufferBytes, std::string& data, uint32_t& type) {
    Statement find(m_db.get(), "SELECT type, data FROM reg_values WHERE key = ? AND folded = ?");
    find.bind(1, key.id).bind(2, FoldCase(name));
    if (find.step() != SQLITE_ROW)
        return RegStatus::NotFound;
    type = static_cast<uint32_t>(find.integer(0));
    const std::string stored = find.text(1);
    if (StoredBytes(stored) <= bufferBytes) {
        data = stored;
        return RegStatus::Success;
    }
    // One byte is kept for the NUL: with single-byte characters, abcdef needs 7 bytes, and a
    // buffer of 4 gets abc. A buffer of 0 gets an empty string. type is set in this case as well.
    data =
        std::string(CutToEightBit(stored, bufferBytes > 0 ? bufferBytes - 1 : 0, SystemCodePage()));
    return RegStatus::MoreData;
}

// index is a position in the current order, so adding or deleting subkeys between calls shifts
// those that follow. A key that no longer exists gives NoMoreItems.
RegStatus RegistryStore::EnumKey(const RegKey& key, uint32_t index, std::size_t nameChars,
                                 std::string& name) {
    Statement find(
        m_db.get(),
        "SELECT name FROM reg_keys WHERE parent = ? ORDER BY folded, id LIMIT 1 OFFSET ?");
    find.bind(1, key.id).bind(2, int64_t{index});
    if (find.step() != SQLITE_ROW)
        return RegStatus::NoMoreItems;
    std::string found = find.text(0);
    // Unlike QueryString, nothing is cut: name stays as it was.
    if (StoredBytes(found) > nameChars)
        return RegStatus::MoreData;
    name = std::move(found);
    return RegStatus::Success;
}

RegStatus RegistryStore::EnumValue(const RegKey& key, uint32_t index, std::size_t nameChars,
                                   std::size_t dataBytes, std::string& name, std::string& data) {
    Statement find(m_db.get(),
                   "SELECT name, data FROM reg_values WHERE key = ? ORDER BY seq LIMIT 1 OFFSET ?");
    find.bind(1, key.id).bind(2, int64_t{index});
    if (find.step() != SQLITE_ROW)
        return RegStatus::NoMoreItems;
    std::string foundName = find.text(0);
    std::string foundData = find.text(1);
    // Both must fit before either output is written.
    if (StoredBytes(foundName) > nameChars || StoredBytes(foundData) > dataBytes)
        return RegStatus::MoreData;
    name = std::move(foundName);
    data = std::move(foundData);
    return RegStatus::Success;
}

RegStatus RegistryStore::SetString(const RegKey& key, std::string_view name,
                                   std::string_view value) {
    Transaction transaction(m_db.get());
    if (!transaction.active())
        return RegStatus::Failed;
    // The tables have no foreign key, so without this check a value could be stored under a
    // deleted key.
    if (!KeyExists(key.id))
        return RegStatus::NotFound;
    // Setting an existing value replaces type and data only. It keeps its seq, and so its place in
    // the enumeration, and the spelling it was first given.
    Statement upsert(
        m_db.get(),
        "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)"
        " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.bind(1, key.id)
        .bind(2, name)
        .bind(3, FoldCase(name))
        .bind(4, int64_t{REG_SZ_TYPE})
        .bind(5, value);
    if (upsert.step() != SQLITE_DONE)
        return RegStatus::Failed;
    return transaction.commit() ? RegStatus::Success : RegStatus::Failed;
}

RegStatus RegistryStore::DeleteValue(const RegKey& key, std::string_view name) {
    Transaction transaction(m_db.get());
    if (!transaction.active())
        return RegStatus::Failed;
    Statement remove(m_db.get(), "DELETE FROM reg_values WHERE key = ? AND folded = ?");
    remove.bind(1, key.id).bind(2, FoldCase(name));
    if (remove.step() != SQLITE_DONE)
        return RegStatus::Failed;
    // Read before another statement changes rows, since it reports the latest change only. Zero
    // means there was no such value.
    const bool removed = sqlite3_changes(m_db.get()) > 0;
    if (!transaction.commit())
        return RegStatus::Failed;
    return removed ? RegStatus::Success : RegStatus::NotFound;
}

// subkey may be a path of several components; only the last one is deleted.
RegStatus RegistryStore::DeleteKey(const RegKey& key, std::string_view subkey) {
    Transaction transaction(m_db.get());
    if (!transaction.active())
        return RegStatus::Failed;
    int64_t id = key.id;
    const std::vector<std::string_view> parts = Components(subkey);
    if (parts.empty())
        return RegStatus::AccessDenied; // a key is deleted through its parent
    for (std::string_view part : parts) {
        const std::optional<int64_t> child = FindChild(id, part);
        if (!child)
            return RegStatus::NotFound;
        id = *child;
    }
    Statement children(m_db.get(), "SELECT 1 FROM reg_keys WHERE parent = ? LIMIT 1");
    children.bind(1, id);
    if (children.step() == SQLITE_ROW)
        return RegStatus::AccessDenied;
    // Values go together with their key. SQLite can give a deleted highest id to the next key,
    // which would then inherit any values left behind.
    Statement values(m_db.get(), "DELETE FROM reg_values WHERE key = ?");
    values.bind(1, id);
    Statement self(m_db.get(), "DELETE FROM reg_keys WHERE id = ?");
    self.bind(1, id);
    if (values.step() != SQLITE_DONE || self.step() != SQLITE_DONE)
        return RegStatus::Failed;
    return transaction.commit() ? RegStatus::Success : RegStatus::Failed;
}

} // namespace qv
