/*
 * Drives a registry kept in a database file, first through the store and then through the handles
 * it returns. CreateKey and OpenKey turn a root and a backslash path into a RegKey, and that
 * handle is what later calls use to set, query, enumerate or delete. The path tests at the end
 * need no store and look only at how environment variables decide where the database lies.
 */
#include "platform/ini/RegistryStore.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <optional>

namespace qv {
namespace {

class RegistryStoreTest : public testing::Test {
protected:
    // ASSERT_TRUE is fatal here, so gtest skips the test body when the store did not open. That is
    // why the tests use store without checking it.
    void SetUp() override {
        store = RegistryStore::Open(dir.file("sub/registry.db"));
        ASSERT_TRUE(store);
    }
    std::string query(const RegKey& key, std::string_view name, std::size_t buffer = 256) {
        std::string data;
        uint32_t type = 0;
        return store->QueryString(key, name, buffer, data, type) == RegStatus::Success ? data
                                                                                       : "<none>";
    }

    // Members are destroyed in reverse order, so the store goes before the folder object that
    // holds its database; keep dir declared first.
    test::ScratchDir dir;
    std::unique_ptr<RegistryStore> store;
};

TEST_F(RegistryStoreTest, KeysAndValuesRoundTripWithoutRegardToCase) {
    const std::optional<RegKey> created =
        store->CreateKey(RegistryRoot::CurrentUser, "Software\\Maker\\App");
    ASSERT_TRUE(created);
    EXPECT_EQ(store->SetString(*created, "Name", "abc"), RegStatus::Success);
    const std::optional<RegKey> opened =
        store->OpenKey(RegistryRoot::CurrentUser, "SOFTWARE\\maker\\app");
    ASSERT_TRUE(opened);
    // Equal ids show that the other spelling found the same key and not a second one.
    EXPECT_EQ(opened->id, created->id);
    EXPECT_EQ(query(*opened, "NAME"), "abc");
    // Writing "name" replaces the value stored as "Name"; the first handle sees it at once.
    EXPECT_EQ(store->SetString(*opened, "name", "xyz"), RegStatus::Success);
    EXPECT_EQ(query(*created, "Name"), "xyz");
    // Roots are separate trees.
    EXPECT_FALSE(store->OpenKey(RegistryRoot::LocalMachine, "Software\\Maker"));
    // An empty path names the root itself, which is there without having been created.
    EXPECT_TRUE(store->OpenKey(RegistryRoot::Users, ""));
    // The database persists.
    store = RegistryStore::Open(dir.file("sub/registry.db"));
    // The assignment above opens the new store before it destroys the old one, so both have the
    // file open for a moment. The key is looked up again by path.
    EXPECT_EQ(query(*store->OpenKey(RegistryRoot::CurrentUser, "software\\MAKER\\App"), "name"),
              "xyz");
}

TEST_F(RegistryStoreTest, NamesAreDataNeverSql) {
    // The quote would end a string literal if the text were pasted into a statement. It serves as
    // key name, value name and data, so all three ways in are covered.
    const std::string hostile = "x'); DROP TABLE reg_keys; --";
    const std::optional<RegKey> key = store->CreateKey(RegistryRoot::CurrentUser, hostile);
    ASSERT_TRUE(key);
    EXPECT_EQ(store->SetString(*key, hostile, hostile), RegStatus::Success);
    EXPECT_EQ(query(*store->OpenKey(RegistryRoot::CurrentUser, hostile), hostile), hostile);
}

TEST_F(RegistryStoreTest, EnumeratesInAStableOrderWithinTheLimits) {
    const RegKey key = *store->CreateKey(RegistryRoot::LocalMachine, "K");
    for (const char* sub : {"beta", "Alpha", "gamma"})
        store->CreateKey(key, sub);
    for (const char* value : {"z", "a", "m"})
        store->SetString(key, value, value);
    std::vector<std::string> subkeys;
    std::string name;
    for (uint32_t i = 0; store->EnumKey(key, i, 256, name) == RegStatus::Success; ++i)
        subkeys.push_back(name);
    // Subkeys come sorted, not in the order of creation, which was beta, Alpha, gamma.
    EXPECT_EQ(subkeys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    std::vector<std::string> values;
    std::string data;
    for (uint32_t i = 0; store->EnumValue(key, i, 256, 256, name, data) == RegStatus::Success; ++i)
        values.push_back(name + "=" + data);
    // Values, unlike subkeys, keep the order in which they were set.
    EXPECT_EQ(values, (std::vector<std::string>{"z=z", "a=a", "m=m"}));
    EXPECT_EQ(store->EnumKey(key, 3, 256, name), RegStatus::NoMoreItems);
    EXPECT_EQ(store->EnumValue(key, 3, 256, 256, name, data), RegStatus::NoMoreItems);

    // This is the fourth value, index 3. Its 256 characters leave no room for a terminator in a
    // name buffer of 256, hence MoreData and not a cut name.
    store->SetString(key, std::string(256, 'n'), "v");
    EXPECT_EQ(store->EnumValue(key, 3, 256, 256, name, data), RegStatus::MoreData);
    store->SetString(key, "big", std::string(256, 'd'));
    EXPECT_EQ(store->EnumValue(key, 4, 256, 256, name, data), RegStatus::MoreData);
    // A key name may have 255 characters at most.
    EXPECT_FALSE(store->CreateKey(key, std::string(256, 'k')));
    EXPECT_TRUE(store->CreateKey(key, std::string(255, 'k')));
}

TEST_F(RegistryStoreTest, DataLongerThanTheBufferGivesWhatFits) {
    const RegKey key = *store->CreateKey(RegistryRoot::CurrentUser, "K");
    // 255 characters and the terminator fill the buffer of 256 exactly.
    store->SetString(key, "fits", std::string(255, 'a'));
    store->SetString(key, "long", std::string(300, 'b'));
    EXPECT_EQ(query(key, "fits"), std::string(255, 'a'));
    std::string data;
    uint32_t type = 0;
    // Of 300 characters 255 are handed over, and the type is set although the status is not
    // Success.
    EXPECT_EQ(store->QueryString(key, "long", 256, data, type), RegStatus::MoreData);
    EXPECT_EQ(data, std::string(255, 'b'));
    EXPECT_EQ(type, REG_SZ_TYPE);
    EXPECT_EQ(store->QueryString(key, "missing", 256, data, type), RegStatus::NotFound);
}

TEST_F(RegistryStoreTest, DeletesValuesAndLeafKeys) {
    const RegKey key = *store->CreateKey(RegistryRoot::CurrentUser, "K");
    store->SetString(key, "v", "1");
    EXPECT_EQ(store->DeleteValue(key, "V"), RegStatus::Success);
    EXPECT_EQ(store->DeleteValue(key, "v"), RegStatus::NotFound);
    EXPECT_EQ(query(key, "v"), "<none>");
    // One call makes both levels and returns the handle of the deepest, so child stands for
    // grandchild.
    const RegKey child = *store->CreateKey(key, "child\\grandchild");
    store->SetString(child, "x", "1");
    // A key with subkeys is refused. The grandchild goes next, its value x being no obstacle, and
    // then "child" is a leaf and can go.
    EXPECT_EQ(store->DeleteKey(key, "CHILD"), RegStatus::AccessDenied);
    EXPECT_EQ(store->DeleteKey(key, "child\\grandchild"), RegStatus::Success);
    EXPECT_EQ(store->DeleteKey(key, "child"), RegStatus::Success);
    EXPECT_EQ(store->DeleteKey(key, "child"), RegStatus::NotFound);
    EXPECT_FALSE(store->OpenKey(RegistryRoot::CurrentUser, "K\\child"));
    // A key that was deleted takes no values.
    EXPECT_EQ(store->SetString(child, "x", "2"), RegStatus::NotFound);
}

TEST(RegistryStorePath, ComesFromTheEnvironment) {
    const test::ScopedVariable database("QUORVEL_REGISTRY_DB", "/x/y.db");
    EXPECT_EQ(RegistryStore::DefaultDatabasePath(), "/x/y.db");
    // Each variable is cleared before the next is tried, since the earlier one decides. The first
    // is used as it stands, while the other two are folders to which the rest of the path is
    // added.
    database.Set(std::nullopt);
    const test::ScopedVariable config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryStore::DefaultDatabasePath(), "/cfg/quorvel/registry.db");
    config.Set(std::nullopt);
    const test::ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(RegistryStore::DefaultDatabasePath(), "/home/u/.config/quorvel/registry.db");
}

} // namespace
} // namespace qv
