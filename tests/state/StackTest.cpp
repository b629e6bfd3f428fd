/*
 * Checks the bird tower in memory, without files or a game: when a bird is accepted, what a
 * refusal prints, and the values a new stack starts from.
 */
#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "state/Stack.h"

namespace nestovo::state {
namespace {

// Fills the list directly instead of calling addBird(), so a case can start at or above its limit,
// such as five birds with a limit of four.
Stack stackWithBirds(int count) {
    Stack stack;
    for (int i = 0; i < count; ++i) stack.birds.emplace_back("jay");
    return stack;
}

struct AddBirdCase {
    int birdsBefore;
    int limit;
    bool accepted;
};

TEST(Stack, AddBirdAcceptsOnlyBelowTheLimit) {
    // A bird is accepted only while the count is below the limit: 3 of 4 succeeds, 4 of 4 fails.
    // Zero and negative limits refuse even on an empty tower.
    const AddBirdCase cases[] = {
        {0, 1, true},   {3, 4, true},   {4, 4, false},  {5, 4, false},   {0, 0, false},
        {0, -1, false}, {2, -5, false}, {11, 12, true}, {12, 12, false},
    };
    for (const auto& c : cases) {
        Stack stack = stackWithBirds(c.birdsBefore);
        ConsoleCapture console;
        EXPECT_EQ(stack.addBird(c.limit, "cardinal"), c.accepted) << c.birdsBefore << "/" << c.limit;
        if (c.accepted) {
            // Stops the test on a wrong size, since back() on an empty list is undefined.
            ASSERT_EQ(stack.birds.size(), static_cast<std::size_t>(c.birdsBefore + 1));
            EXPECT_EQ(stack.birds.back().type(), "cardinal");
            EXPECT_EQ(console.text(), "");
        } else {
            EXPECT_EQ(stack.birds.size(), static_cast<std::size_t>(c.birdsBefore));
            EXPECT_EQ(console.text(), "Maximum birds added\n");
        }
    }
}

TEST(Stack, AddCowbirdOnlyWhenEmpty) {
    Stack stack;
    EXPECT_TRUE(stack.addCowbirdIfEmpty());
    ASSERT_EQ(stack.birds.size(), 1u);
    EXPECT_EQ(stack.birds[0].type(), "cowbird");
    EXPECT_FALSE(stack.addCowbirdIfEmpty());
    EXPECT_EQ(stack.birds.size(), 1u);

    // Any bird blocks the cowbird, not just another cowbird.
    Stack withJay = stackWithBirds(1);
    EXPECT_FALSE(withJay.addCowbirdIfEmpty());
    EXPECT_EQ(withJay.birds[0].type(), "jay");
}

TEST(Stack, StartsFromItsDefaults) {
    const Stack stack;
    EXPECT_EQ(stack.days, 0);
    EXPECT_TRUE(stack.journalTextures.empty());
    EXPECT_EQ(stack.rotation, 0);
    EXPECT_EQ(stack.currentScene, "LevelOne");
    EXPECT_EQ(stack.perchCount, 0);
    EXPECT_TRUE(stack.textures.empty());
    EXPECT_TRUE(stack.birds.empty());
}

}  // namespace
}  // namespace nestovo::state
