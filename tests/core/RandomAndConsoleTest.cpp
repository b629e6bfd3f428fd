#include <gtest/gtest.h>

#include <string>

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

// Standard output is the automation pipe, decoded as UTF-8 one line at a time: a line that
// echoes bytes from a file must still be one valid, bounded line.
TEST(Console, LinesAreValidUtf8OnOneLine) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Saving game state: 3", "Saving game state: 3"},
        {"caf\xC3\xA9 \xE2\x80\x99 \xF0\x9F\x90\xA6", "caf\xC3\xA9 \xE2\x80\x99 \xF0\x9F\x90\xA6"},  // kept as written
        {"No file found: \xFF\xFE", "No file found: " + fffd + fffd},                                // stray bytes
        {"cut \xC3", "cut " + fffd},                                                       // a sequence cut short
        {"\xC0\xAF", fffd + fffd},                                                         // overlong '/'
        {"\xED\xA0\x80", fffd + fffd + fffd},                                              // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},                                   // past U+10FFFF
        {"Level\nOne\r\x1B[2J\x7F", "Level" + fffd + "One" + fffd + fffd + "[2J" + fffd},  // control characters
        {std::string("a\0b", 3), "a" + fffd + "b"},
        // Characters that end or steer a line for readers that honour them: NEL and the other C1
        // controls, the line and paragraph separators. Their neighbours stay as they are.
        {"Level\xC2\x85One", "Level" + fffd + "One"},
        {"a\xC2\x80"
         "b\xC2\x9F",
         "a" + fffd + "b" + fffd},
        {"Level\xE2\x80\xA8One\xE2\x80\xA9", "Level" + fffd + "One" + fffd},
        {"\xC2\xA0\xC2\xA9 \xE2\x80\xA7\xE2\x80\xAA", "\xC2\xA0\xC2\xA9 \xE2\x80\xA7\xE2\x80\xAA"},
    };
    for (const auto& c : cases) {
        ConsoleCapture capture;
        Console::line(c.in);
        EXPECT_EQ(capture.text(), c.out + "\n") << c.in;
    }
}

TEST(Console, LongLinesAreCutAtACharacterWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    for (const std::string unit : {"x", "\xC3\xA9", "\xF0\x9F\x90\xA6"}) {
        std::string longText = "Saved scene: ";
        while (longText.size() < 64u * 1024) longText += unit;
        ConsoleCapture capture;
        Console::line(longText);
        const std::string written = capture.text().substr(0, capture.text().size() - 1);
        EXPECT_LE(written.size(), Console::kMaxLineBytes);
        EXPECT_GT(written.size(), Console::kMaxLineBytes - 8);
        EXPECT_EQ(written.substr(0, 13), "Saved scene: ");
        ASSERT_GE(written.size(), ellipsis.size());
        EXPECT_EQ(written.substr(written.size() - ellipsis.size()), ellipsis);
        EXPECT_EQ(Console::printable(written), written) << "cut inside a character";
    }
    // A line of exactly the bound is written whole.
    const std::string full(Console::kMaxLineBytes, 'y');
    ConsoleCapture capture;
    Console::line(full);
    EXPECT_EQ(capture.text(), full + "\n");
}

TEST(Console, EchoKeepsOutsideTextShortAndPrintable) {
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(Console::echo("LevelSeven"), "LevelSeven");
    EXPECT_EQ(Console::echo("Level\xFF\n"), "Level\xEF\xBF\xBD\xEF\xBF\xBD");
    const std::string huge(8 * 1024 * 1024, 'a');
    const std::string echoed = Console::echo(huge);
    EXPECT_EQ(echoed, std::string(Console::kMaxEchoBytes - ellipsis.size(), 'a') + ellipsis);
    EXPECT_EQ(Console::echo("\xC3\xA9\xC3\xA9\xC3\xA9", 5), "\xC3\xA9" + ellipsis);  // never half a character
    EXPECT_EQ(Console::echo(std::string(200, 'b')), std::string(200, 'b'));          // exactly the bound: whole
}

TEST(MainQueue, WorkPostedWhileDrainingWaitsForNextDrain) {
    MainQueue queue;
    int runs = 0;
    queue.post([&] {
        ++runs;
        queue.post([&] { runs += 10; });
    });
    queue.drain();
    EXPECT_EQ(runs, 1);
    queue.drain();
    EXPECT_EQ(runs, 11);
    EXPECT_TRUE(queue.empty());
}
