/*
 * Exercises a string-keyed collection through lookup, iteration in insertion order, the error for
 * a clashing key, and removal. Each test builds its own collection, so nothing carries over
 * between them. The last one fills a collection with 100 entries and shrinks it to 10, so that
 * lookup is checked at both sizes.
 */
#include "platform/text/KeyedCollection.h"
#include "support/CollectionKeys.h"

#include <gtest/gtest.h>

using qv::KeyedCollection;

TEST(KeyedCollection, KeepsInsertionOrderAndIgnoresCase) {
    KeyedCollection<int> c;
    c.add("main.ini|Start", 1);
    c.add("Other", 2);
    c.add("ÄRGER", 3);
    EXPECT_EQ(c.item("MAIN.INI|START"), 1);
    EXPECT_EQ(c.item("ärger"), 3);
    // Only the lookup folds case: iteration returns the spelling that was given to add.
    EXPECT_EQ(qv::test::KeysOf(c), (std::vector<std::string>{"main.ini|Start", "Other", "ÄRGER"}));
    // A different spelling of the path is a different key.
    EXPECT_FALSE(c.contains(".\\main.ini|Start"));
}

TEST(KeyedCollection, DuplicateAndMissingKeysAreThePlatformsErrors) {
    KeyedCollection<int> c;
    c.add("a", 1);
    try {
        c.add("A", 2);
        // FAIL leaves the test at once, so it is reached only when the duplicate was accepted.
        FAIL();
    } catch (const qv::Error& e) {
        EXPECT_EQ(e.number(), 457);
        EXPECT_EQ(e.description(),
                  "This key is already associated with an element of this collection");
    }
    EXPECT_THROW(c.item("b"), qv::Error);
    // For a missing key find returns a null pointer, where item throws.
    EXPECT_EQ(c.find("b"), nullptr);
    c.remove("A");
    EXPECT_TRUE(c.empty());
    c.add("a", 3); // the key is free again
    EXPECT_EQ(c.count(), 1u);
}

TEST(KeyedCollection, ALargeCollectionFindsAddsAndRemovesByKey) {
    KeyedCollection<int> c;
    for (int i = 0; i < 100; ++i)
        c.add("Key" + std::to_string(i) + "\xC3\x84", i);
    // Ä is C3 84 and ä is C3 A4 in UTF-8, so folding ASCII letters alone would not find this key.
    EXPECT_EQ(c.item("KEY42\xC3\xA4"), 42);
    EXPECT_THROW(c.add("key7\xC3\xA4", 0), qv::Error);
    EXPECT_EQ(c.count(), 100u);
    c.remove("key0\xC3\xA4");
    c.remove("KEY50\xC3\x84");
    EXPECT_EQ(c.find("key50\xC3\xA4"), nullptr);
    EXPECT_EQ(c.item("key99\xC3\xA4"), 99);
    std::vector<int> items;
    for (const auto& e : c)
        items.push_back(e.item);
    ASSERT_EQ(items.size(), 98u);
    EXPECT_EQ(items.front(), 1);
    // Without 0 and 50, indexes 0 to 48 hold 1 to 49, and index 49 holds 51.
    EXPECT_EQ(items[49], 51);
    EXPECT_EQ(items.back(), 99);
    // Below the size that keeps a table, the keys are still found.
    for (int i = 1; i < 90; ++i)
        if (i != 50)
            c.remove("key" + std::to_string(i) + "\xC3\xA4");
    EXPECT_EQ(c.count(), 10u);
    EXPECT_EQ(c.item("KEY95\xC3\x84"), 95);
}
