#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "platform/core/MainQueue.h"
#include "platform/core/Random.h"

using namespace nestovo;

TEST(Random, SameSeedSameDrawsAndBoundsHold) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int bound = 1 + i % 240;
        const int x = a.below(bound);
        EXPECT_EQ(x, b.below(bound));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, bound);
    }
    EXPECT_EQ(a.below(0), 0);
    EXPECT_EQ(a.below(-3), 0);
}

TEST(Console, CaptureNestsAndRestores) {
    ConsoleCapture outer;
    Console::line("one");
    {
        ConsoleCapture inner;
        Console::line("two");
        EXPECT_EQ(inner.text(), "two\n");
    }
    Console::line("three");
    EXPECT_EQ(outer.text(), "one\nthree\n");
}

TEST(MainQueue, WorkPostedWhileDrainingWaitsForNextDrain) {
    int runs = 0;
    MainQueue::post([&] {
        ++runs;
        MainQueue::post([&] { runs += 10; });
    });
    MainQueue::drain();
    EXPECT_EQ(runs, 1);
    MainQueue::drain();
    EXPECT_EQ(runs, 11);
    EXPECT_TRUE(MainQueue::empty());
}
