#include <gtest/gtest.h>

#include <memory>

#include "apps/stealth/window/WeakEntries.h"

namespace stealth {
namespace {

// A shared object at a fixed address that the pointer does not own, so that
// a second one can be made at the same address once the first is gone.
std::shared_ptr<int> At(int& storage) {
    return std::shared_ptr<int>(&storage, [](int*) {});
}

TEST(WeakEntries, AnEntryIsMadeOnceAndKeptWhileItsObjectLives) {
    WeakEntries<int, int> entries;
    const auto object = std::make_shared<int>(1);
    auto [first, made] = entries.For(object);
    EXPECT_TRUE(made);
    EXPECT_EQ(first, 0) << "default-made";
    first = 7;
    const auto [again, madeAgain] = entries.For(object);
    EXPECT_FALSE(madeAgain);
    EXPECT_EQ(again, 7);
    EXPECT_EQ(&again, &first);
    entries.Sweep();
    EXPECT_EQ(entries.Count(), 1u);
}

TEST(WeakEntries, SweepForgetsTheEntriesOfObjectsThatAreGone) {
    WeakEntries<int, int> entries;
    auto gone = std::make_shared<int>(1);
    const auto kept = std::make_shared<int>(2);
    (void)entries.For(gone);
    (void)entries.For(kept);
    gone.reset();
    EXPECT_EQ(entries.Count(), 2u);
    entries.Sweep();
    EXPECT_EQ(entries.Count(), 1u);
    EXPECT_FALSE(entries.For(kept).second);
}

TEST(WeakEntries, ANewObjectAtAGoneOnesAddressStartsAfresh) {
    int storage = 0;
    WeakEntries<int, int> entries;
    auto old = At(storage);
    entries.For(old).first = 5;
    old.reset();
    const auto newer = At(storage);
    const auto [entry, made] = entries.For(newer);
    EXPECT_TRUE(made);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(entries.Count(), 1u);
}

}  // namespace
}  // namespace stealth
