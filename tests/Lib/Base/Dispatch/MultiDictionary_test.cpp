/*
 * Exercises a two-level dictionary in which each outer key owns an inner dictionary of sub keys
 * and values. Add creates the inner dictionary on demand, Remove drops it with its last entry, and
 * the lookups treat a missing level as "not found".
 */
#include "Lib/Base/MultiDictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Exceptions.h"

namespace {

using Dictionary = MultiDictionary<int, std::string, std::string>;

TEST(MultiDictionaryTest, InnerDictionaryLivesWhileItHoldsAnEntry) {
    Dictionary d;
    d.Add(1, "a", "x");
    ASSERT_EQ(d.size(), 1u);
    ASSERT_NE(d[1], nullptr);
    EXPECT_EQ(d[1]->size(), 1u);
    d.Add(1, "b", "y");
    EXPECT_EQ(d.size(), 1u);
    EXPECT_EQ(d[1]->size(), 2u);

    EXPECT_TRUE(d.Remove(1, "a"));
    EXPECT_EQ(d.count(1), 1u);
    EXPECT_TRUE(d.Remove(1, "b"));
    // Absence is checked with count because operator[] would insert a null entry for the missing
    // key and so change what the following Remove calls see.
    EXPECT_EQ(d.count(1), 0u);  // dropped once empty
    EXPECT_FALSE(d.Remove(1, "b"));
    EXPECT_FALSE(d.Remove(2, "a"));
}

TEST(MultiDictionaryTest, DuplicateSubKeyRaisesAndKeepsTheFirstValue) {
    Dictionary d;
    d.Add(1, "a", "x");
    EXPECT_THROW(d.Add(1, "a", "y"), engine::DuplicateKeyException);
    std::string n;
    EXPECT_TRUE(d.TryGetValue(1, "a", n));
    EXPECT_EQ(n, "x");
    EXPECT_EQ(d[1]->size(), 1u);
}

TEST(MultiDictionaryTest, Lookups) {
    Dictionary d;
    d.Add(1, "a", "x");
    d.Add(1, "b", "y");
    d.Add(2, "a", "z");

    // Both the sub key and the value must exist under the same outer key, but not together: "a"
    // exists and "y" sits under "b". The sub key "c" fails at once, and "z" is found only under
    // outer key 2.
    EXPECT_TRUE(d.ContainValue(1, "a", "y"));  // the value may sit under another key
    EXPECT_FALSE(d.ContainValue(1, "c", "y"));
    EXPECT_FALSE(d.ContainValue(1, "a", "z"));
    EXPECT_FALSE(d.ContainValue(3, "a", "x"));
    EXPECT_TRUE(d.ContainSubKey(1, "b"));
    EXPECT_FALSE(d.ContainSubKey(2, "b"));
    EXPECT_FALSE(d.ContainSubKey(3, "a"));

    std::string n = "stale";
    EXPECT_TRUE(d.TryGetValue(2, "a", n));
    EXPECT_EQ(n, "z");
    // The output is filled with "stale" before each miss to show that a failed lookup resets it to
    // an empty string and does not leave the old value.
    n = "stale";
    EXPECT_FALSE(d.TryGetValue(3, "a", n));
    EXPECT_EQ(n, "");
    n = "stale";
    EXPECT_FALSE(d.TryGetValue(1, "c", n));
    EXPECT_EQ(n, "");

    Dictionary::Inner* inner = nullptr;
    EXPECT_TRUE(d.TryGetDic(1, inner));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->at("b"), "y");
    EXPECT_FALSE(d.TryGetDic(3, inner));
    EXPECT_EQ(inner, nullptr);
}

// An outer entry without an inner dictionary can only come from the base operations.
TEST(MultiDictionaryTest, OuterEntryWithoutInnerDictionaryCountsAsMissing) {
    Dictionary d;
    d[1] = nullptr;
    // Starts from a real inner dictionary, so the null seen below must have been written by
    // TryGetDic. It returns true because the outer key exists, so a true result alone does not
    // make the pointer usable.
    Dictionary::Inner* inner = &*d.emplace(9, std::make_unique<Dictionary::Inner>()).first->second;
    EXPECT_TRUE(d.TryGetDic(1, inner));
    EXPECT_EQ(inner, nullptr);
    std::string n = "stale";
    EXPECT_FALSE(d.TryGetValue(1, "a", n));
    EXPECT_EQ(n, "");
    EXPECT_FALSE(d.ContainSubKey(1, "a"));
    EXPECT_FALSE(d.ContainValue(1, "a", ""));
    // Nothing is removed, and the null entry itself stays in place, as the count shows.
    EXPECT_FALSE(d.Remove(1, "a"));
    EXPECT_EQ(d.count(1), 1u);

    d.Add(1, "a", "x");  // stores a new inner dictionary in its place
    ASSERT_NE(d[1], nullptr);
    EXPECT_TRUE(d.ContainSubKey(1, "a"));
}

}  // namespace
