/*
 * Runs the block-based Journal and an ordinary vector through the same changes and compares them
 * after the steps. Sizes are given in terms of the block length K, so the cases stay on and around
 * block boundaries if that length changes. Further tests check that copies are independent of
 * later changes, that the newest entry can be altered after a trim, and that the journal becomes a
 * JSON list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/Journal.h"

namespace nestovo::state {
namespace {

constexpr std::size_t K = Journal::kBlockEntries;

std::string entry(std::size_t n) { return "bird" + std::to_string(n); }

// The journal beside a plain list doing the same: every change must leave them alike.
struct Model {
    Journal journal;
    std::vector<std::string> expected;
    // Keeps counting across pushes, so no two entries are alike and a lost, repeated or shifted
    // one shows up as a mismatch.
    std::size_t next = 0;

    void push(std::size_t count) {
        for (std::size_t n = 0; n < count; ++n, ++next) {
            journal.push_back(entry(next));
            expected.push_back(entry(next));
        }
    }
    // A count at or above the size must change nothing. The guard also keeps the erase range
    // valid, because the end minus a larger count would lie before the beginning.
    void keepNewest(std::size_t count) {
        journal.keepNewest(count);
        if (expected.size() > count)
            expected.erase(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(count));
    }
    // Compares through size, indexing, equality and iterators, since each could go wrong
    // separately. The size check is an ASSERT because the loop below indexes the journal by the
    // list's length.
    void check(const std::string& where) const {
        ASSERT_EQ(journal.size(), expected.size()) << where;
        EXPECT_EQ(journal.empty(), expected.empty()) << where;
        for (std::size_t n = 0; n < expected.size(); ++n) ASSERT_EQ(journal[n], expected[n]) << where << " at " << n;
        EXPECT_TRUE(journal == expected) << where;
        EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.end()), expected) << where;
    }
};

struct TrimCase {
    std::size_t before;  // entries pushed first
    std::size_t kept;    // keepNewest
    std::size_t after;   // entries pushed after the trim
};

TEST(Journal, MatchesAPlainListAcrossBlockBoundaries) {
    // Examples of where the cut falls: {3 * K + 5, K - 1, K + 1} drops the oldest 2K + 6 entries,
    // ending six into the third block, while {3 * K, 2 * K, 0} drops exactly one block. {1, 5, 1}
    // asks to keep more than there is.
    const TrimCase cases[] = {
        {0, 0, 0},
        {1, 5, 1},
        {K - 1, K, 2},
        {K, K, 1},
        {K + 1, K, K},
        {3 * K + 5, 0, 3},
        {3 * K + 5, 1, K},
        {3 * K + 5, K - 1, K + 1},
        {3 * K + 5, K, 1},
        {3 * K, 2 * K, 0},
        {3 * K, 2 * K + 7, 2 * K},
        {5, 3, K + 3},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.before) + "/" + std::to_string(c.kept) + "/" + std::to_string(c.after);
        Model model;
        model.push(c.before);
        model.check(name + " pushed");
        model.keepNewest(c.kept);
        model.check(name + " trimmed");
        model.push(c.after);
        model.check(name + " pushed again");
        // Trimmed once more, so that a skip inside the first block meets later pushes.
        model.keepNewest(model.expected.size() / 2 + 1);
        model.push(K / 2);
        model.check(name + " trimmed and pushed again");
    }
}

TEST(Journal, ACopyNeverSeesLaterChanges) {
    // One entry, then one below, exactly at and one above a block, then two full blocks: the last
    // entry sits in a different position each time.
    for (const std::size_t size : {std::size_t{1}, K - 1, K, K + 1, 2 * K}) {
        Model model;
        model.push(size);
        const Journal copy = model.journal;
        const std::vector<std::string> before = model.expected;

        // Writes through the reference from back(), which must not reach an entry that the copy
        // still shows.
        model.journal.back() = "changed";
        model.expected.back() = "changed";
        model.check("back changed, size " + std::to_string(size));
        model.push(K + 3);
        model.keepNewest(K);
        model.check("after the copy, size " + std::to_string(size));
        EXPECT_TRUE(copy == before) << "size " << size;

        // Clearing a copy of the copy checks the other direction: emptying one journal must leave
        // the one it came from whole.
        Journal cleared = copy;
        cleared.clear();
        EXPECT_TRUE(cleared.empty());
        EXPECT_TRUE(copy == before) << "size " << size;
    }
}

TEST(Journal, ChangingTheNewestEntryOfATrimmedJournal) {
    Model model;
    model.push(K);  // exactly one sealed block
    model.keepNewest(K - 3);
    // The last entry lies in a block that is both full and trimmed by three at the front, so
    // changing it must keep the trim intact.
    model.journal.back() = "last";
    model.expected.back() = "last";
    model.check("one trimmed block unsealed");
    // Brings the total to 2K - 3 entries, so the journal has to start another block after the
    // change.
    model.push(K);
    model.check("pushed past a block");
}

TEST(Journal, AssignsAndWritesAsAJsonList) {
    Journal journal = {"jay", "dove"};
    EXPECT_EQ(nlohmann::json(journal).dump(), R"(["jay","dove"])");
    journal.assign(3, "owl");
    EXPECT_TRUE(journal == (std::vector<std::string>{"owl", "owl", "owl"}));
    // A matching beginning is not enough: three owls differ from two.
    EXPECT_FALSE(journal == Journal({"owl", "owl"}));
    // An empty journal must write as a list, not as the null that an empty JSON value gives.
    EXPECT_EQ(nlohmann::json(Journal()).dump(), "[]");
}

}  // namespace
}  // namespace nestovo::state
