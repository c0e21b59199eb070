#include "platform/text/KeyedCollection.h"
#include "support/CollectionKeys.h"

#include <gtest/gtest.h>

using qv::KeyedCollection;

TEST(KeyedCollection, KeepsInsertionOrderAndIgnoresCase) {
    KeyedCollection<int> c;
    c.Add("main.ini|Start", 1);
    c.Add("Other", 2);
    c.Add("ÄRGER", 3);
    EXPECT_EQ(c.Item("MAIN.INI|START"), 1);
    EXPECT_EQ(c.Item("ärger"), 3);
    EXPECT_EQ(qv::test::KeysOf(c), (std::vector<std::string>{"main.ini|Start", "Other", "ÄRGER"}));
    // A different spelling of the path is a different key.
    EXPECT_FALSE(c.Contains(".\\main.ini|Start"));
}

TEST(KeyedCollection, DuplicateAndMissingKeysAreThePlatformsErrors) {
    KeyedCollection<int> c;
    c.Add("a", 1);
    try {
        c.Add("A", 2);
        FAIL();
    } catch (const qv::Error& e) {
        EXPECT_EQ(e.Number(), 457);
        EXPECT_EQ(e.Description(),
                  "This key is already associated with an element of this collection");
    }
    EXPECT_THROW(c.Item("b"), qv::Error);
    EXPECT_EQ(c.Find("b"), nullptr);
    c.Remove("A");
    EXPECT_TRUE(c.Empty());
    c.Add("a", 3); // the key is free again
    EXPECT_EQ(c.Count(), 1u);
}

TEST(KeyedCollection, ALargeCollectionFindsAddsAndRemovesByKey) {
    KeyedCollection<int> c;
    for (int i = 0; i < 100; ++i)
        c.Add("Key" + std::to_string(i) + "\xC3\x84", i);
    EXPECT_EQ(c.Item("KEY42\xC3\xA4"), 42);
    EXPECT_THROW(c.Add("key7\xC3\xA4", 0), qv::Error);
    EXPECT_EQ(c.Count(), 100u);
    c.Remove("key0\xC3\xA4");
    c.Remove("KEY50\xC3\x84");
    EXPECT_EQ(c.Find("key50\xC3\xA4"), nullptr);
    EXPECT_EQ(c.Item("key99\xC3\xA4"), 99);
    std::vector<int> items;
    for (const auto& e : c)
        items.push_back(e.item);
    ASSERT_EQ(items.size(), 98u);
    EXPECT_EQ(items.front(), 1);
    EXPECT_EQ(items[49], 51);
    EXPECT_EQ(items.back(), 99);
    // Below the size that keeps a table, the keys are still found.
    for (int i = 1; i < 90; ++i)
        if (i != 50)
            c.Remove("key" + std::to_string(i) + "\xC3\xA4");
    EXPECT_EQ(c.Count(), 10u);
    EXPECT_EQ(c.Item("KEY95\xC3\x84"), 95);
}
