// Save files that once ended the program while being read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/SaveFile.h"

namespace nestovo::state {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A number beyond any double made the parser throw out_of_range, which nothing caught.
TEST(SaveFileRegression, NumbersNoDoubleCanHoldAreUnreadableNotFatal) {
    const std::vector<std::string> saves = {
        R"({"days":1e400,"journalTextures":[]})",
        R"({"days":1,"journalTextures":[],"perchCount":-1e309})",
        R"({"days":1,"journalTextures":[],"extra":[[{"deep":9e999}]]})",
        R"({"days":214748366e60000000048,"journalTextures":[]})",
    };
    for (const auto& bytes : saves) {
        SCOPED_TRACE(bytes);
        SaveParseResult result;
        ASSERT_NO_THROW(result = parseSaveFile(bytes));
        EXPECT_TRUE(result.notJson);
        EXPECT_NE(result.error.find("number overflow"), std::string::npos) << result.error;
        EXPECT_FALSE(result.data);
    }
}

// The largest double still reads as JSON; it is just not a day count.
TEST(SaveFileRegression, LargestDoubleIsAnInvalidSaveNotUnreadable) {
    const auto result = parseSaveFile(R"({"days":1.7976931348623157e308,"journalTextures":[]})");
    EXPECT_FALSE(result.notJson);
    EXPECT_FALSE(result.data);
}

// Every input the fuzzer found, byte for byte: read without an exception, and no save from any.
TEST(SaveFileRegression, FoundInputsReadWithoutThrowing) {
    const fs::path dir = fs::path(NESTOVO_TEST_DATA_DIR) / "save_file";
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        SaveParseResult result;
        ASSERT_NO_THROW(result = parseSaveFile(readBytes(entry.path())));
        EXPECT_FALSE(result.data);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no inputs in " << dir;
}

}  // namespace
}  // namespace nestovo::state
