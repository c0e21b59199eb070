/*
 * Checks that KeyedCollection matches keys without regard to case, beyond ASCII too, while it
 * keeps their spelling and order, and how it answers a duplicate or missing key.
 */
#include "platform/KeyedCollection.h"

#include <gtest/gtest.h>

using qv::KeyedCollection;

TEST(KeyedCollection, KeepsInsertionOrderAndIgnoresCase) {
    KeyedCollection<int> c;
    c.add("main.ini|Start", 1);
    c.add("Other", 2);
    c.add("ÄRGER", 3);
    EXPECT_EQ(c.item("MAIN.INI|START"), 1);
    EXPECT_EQ(c.item("ärger"), 3);
    std::vector<std::string> keys;
    for (const auto& e : c)
        keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"main.ini|Start", "Other", "ÄRGER"}));
    // A different spelling of the path is a different key.
    EXPECT_FALSE(c.contains(".\\main.ini|Start"));
}

TEST(KeyedCollection, DuplicateAndMissingKeysAreThePlatformsErrors) {
    KeyedCollection<int> c;
    c.add("a", 1);
    try {
        // "A" folds to the key "a", so add must throw; FAIL reports an add that returns.
        c.add("A", 2);
        FAIL();
    } catch (const qv::Error& e) {
        EXPECT_EQ(e.number(), 457);
        EXPECT_EQ(e.description(),
                  "This key is already associated with an element of this collection");
    }
    // item throws for a missing key, while find answers with null.
    EXPECT_THROW(c.item("b"), qv::Error);
    EXPECT_EQ(c.find("b"), nullptr);
    c.remove("A");
    EXPECT_TRUE(c.empty());
    c.add("a", 3); // the key is free again
    EXPECT_EQ(c.count(), 1u);
}
