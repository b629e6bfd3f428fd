// The command line read in-process: every value is checked whole and in range, and anything else
// stops the run with status 2 and one line saying what was expected, never a wrapped number or
// an empty value taken for "the default".
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace nestovo::app {
namespace {

// What one parse gave back. A status of -1 means the options were accepted and the program should
// go on; 0 means it answered and is done, as for --help; kExitBadInput means the input was
// refused.
struct Parsed {
    int status = 0;
    Options options;
    std::string shown;
    std::string complaints;
};

// Calls the parser as main would, with the program name as the first word, but catches both output
// streams as text.
Parsed parse(std::initializer_list<std::string> arguments) {
    std::vector<std::string> words = {"nestovo"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Taken by reference and only once words is complete: argv points into the strings' own
    // buffers, which a copy or a growing vector would leave dangling.
    for (auto& word : words) argv.push_back(word.data());
    std::ostringstream shown, complaints;
    Parsed parsed;
    parsed.status = parseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.options, shown, complaints);
    parsed.shown = shown.str();
    parsed.complaints = complaints.str();
    return parsed;
}

// The upper end is 2^64 - 1. The expected text includes the newline, and comparing it whole also
// proves that no second line was printed.
const std::string kSeedLine =
    "nestovo: --seed: expected a whole number from 0 to 18446744073709551615, for example --seed 42\n";
const std::string kViewportLine =
    "nestovo: --viewport: expected WxH from 16x16 to 16384x16384, for example 1920x1080\n";
const std::string kWindowLine = "nestovo: --window: expected WxH from 64x64 to 16384x16384, for example 450x800\n";
const std::string kMonkeyLine = "nestovo: --monkey: expected minutes from 0 to 525600, for example --monkey 600\n";

TEST(CommandLine, ValuesOutOfRangeOrEmptyAreRefusedWithOneLine) {
    // Many values sit just outside a limit (15, 16385, 63, 525601). Others are chosen to look
    // valid if they wrapped: 4294967360 is 2^32 + 64 and would become the smallest window width,
    // 18446744073709552416 is 2^64 + 800 and would become 800, and the seed 18446744073709551616
    // is 2^64 and would become 0.
    const struct {
        std::initializer_list<std::string> arguments;
        std::string line;
    } cases[] = {
        // Sizes: sscanf's %d overflowed 4294967312 into 16.
        {{"--viewport", "4294967312x100"}, kViewportLine},
        {{"--viewport", "100x4294967312"}, kViewportLine},
        {{"--viewport", "2147483648x100"}, kViewportLine},
        {{"--viewport", ""}, kViewportLine},
        {{"--viewport", "1920x1080x"}, kViewportLine},
        {{"--viewport", "1920x1080 "}, kViewportLine},
        {{"--viewport", " 1920x1080"}, kViewportLine},
        {{"--viewport", "1920X1080"}, kViewportLine},
        {{"--viewport", "1920x"}, kViewportLine},
        {{"--viewport", "x1080"}, kViewportLine},
        {{"--viewport", "+1920x1080"}, kViewportLine},
        {{"--viewport", "-16x100"}, kViewportLine},
        {{"--viewport", "15x100"}, kViewportLine},
        {{"--viewport", "16385x100"}, kViewportLine},
        {{"--viewport", "1e3x100"}, kViewportLine},
        {{"--window", "4294967360x800"}, kWindowLine},
        {{"--window", "450x18446744073709552416"}, kWindowLine},
        {{"--window", ""}, kWindowLine},
        {{"--window", "63x800"}, kWindowLine},
        // Seeds: -1 and 1e23 wrapped or failed to convert, '' meant the clock's.
        {{"--seed", "-1"}, kSeedLine},
        {{"--seed", "1e23"}, kSeedLine},
        {{"--seed", ""}, kSeedLine},
        {{"--seed", "18446744073709551616"}, kSeedLine},
        {{"--seed", "0x10"}, kSeedLine},
        {{"--seed", "+5"}, kSeedLine},
        {{"--seed", "5.0"}, kSeedLine},
        {{"--seed", " 5"}, kSeedLine},
        {{"--monkey", ""}, kMonkeyLine},
        {{"--monkey", "525601"}, kMonkeyLine},
        // An empty path was taken as none given: --data-dir '' played on the player's own save.
        {{"--data-dir", ""}, "nestovo: --data-dir: expected a folder, not an empty name\n"},
        {{"--bundle", ""}, "nestovo: --bundle: expected a folder, not an empty name\n"},
        {{"--script", ""}, "nestovo: --script: expected a file, or - for standard input, not an empty name\n"},
        {{"--record", ""}, "nestovo: --record: expected a file, not an empty name\n"},
        {{"--replay", ""}, "nestovo: --replay: expected a file, not an empty name\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Each word is quoted so that an empty value or a stray space can be seen in the trace of
        // a failing case.
        for (const auto& word : c.arguments) shown += "'" + word + "' ";
        SCOPED_TRACE(shown);
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.status, kExitBadInput);
        EXPECT_EQ(parsed.complaints, c.line);
        // A refusal writes to the complaints stream only.
        EXPECT_EQ(parsed.shown, "");
    }
}

TEST(CommandLine, ValuesWithinRangeAreTakenAsGiven) {
    // Takes values from the very ends of the ranges, the counterpart of the refusals above: 525600
    // minutes pass where 525601 don't, and the two sizes pair a smallest side with a largest one.
    const Parsed edges = parse({"--seed", "18446744073709551615", "--viewport", "16x16384", "--window", "16384x64",
                                "--monkey", "525600", "--data-dir", "/tmp/nestovo-data"});
    // Stops here on a refusal and prints the parser's own complaint, since the options would tell
    // nothing further.
    ASSERT_EQ(edges.status, -1) << edges.complaints;
    EXPECT_EQ(edges.options.seed, 18446744073709551615ull);
    EXPECT_EQ(edges.options.viewportWidth, 16);
    EXPECT_EQ(edges.options.viewportHeight, 16384);
    EXPECT_EQ(edges.options.windowWidth, 16384);
    EXPECT_EQ(edges.options.windowHeight, 64);
    EXPECT_TRUE(edges.options.windowGiven);
    EXPECT_EQ(edges.options.monkeyMinutes, 525600.0);
    EXPECT_EQ(edges.options.dataDir, "/tmp/nestovo-data");

    // A seed of 0 is a real value and must not be read as none given. 0750 has to be read as
    // decimal 750; read as octal it would give 488.
    const Parsed plain = parse({"--seed", "0", "--viewport", "0750x1334", "--script", "-"});
    ASSERT_EQ(plain.status, -1) << plain.complaints;
    EXPECT_EQ(plain.options.seed, 0u);
    EXPECT_EQ(plain.options.viewportWidth, 750) << "a leading zero is still the number";
    EXPECT_EQ(plain.options.script, "-");

    // With no arguments the seed stays unset and the viewport width stays 0, which is how later
    // code can tell a missing option from a given one.
    const Parsed none = parse({});
    ASSERT_EQ(none.status, -1);
    EXPECT_FALSE(none.options.seed) << "no --seed: the clock's, settled later";
    EXPECT_EQ(none.options.viewportWidth, 0);
    EXPECT_FALSE(none.options.windowGiven);
}

TEST(CommandLine, WhatTheParserRefusesIsStatusTwoAndHelpIsZero) {
    for (const std::initializer_list<std::string> arguments : {std::initializer_list<std::string>{"--device", "watch"},
                                                               {"--game-center", "maybe"},
                                                               {"--no-such-option"},
                                                               {"--data-dir", "a", "--data-dir", "b"},
                                                               {"--seed"}}) {
        // Covers a value outside a fixed choice, an unknown option, an option given twice and one
        // without its value. The wording isn't pinned, only that something is said.
        const Parsed parsed = parse(arguments);
        EXPECT_EQ(parsed.status, kExitBadInput) << *arguments.begin();
        EXPECT_NE(parsed.complaints, "") << *arguments.begin();
    }
    // Help is a success: the text goes to the normal stream, and the complaints stay empty.
    const Parsed help = parse({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.shown.find("--viewport"), std::string::npos);
    EXPECT_EQ(help.complaints, "");
    const Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared whole, so the version is a single line with nothing around it.
    EXPECT_EQ(version.shown, versionText() + "\n");
}

}  // namespace
}  // namespace nestovo::app
