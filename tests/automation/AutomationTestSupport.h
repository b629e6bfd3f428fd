#pragma once

#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/scene/LabelNode.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/services/DocumentWriter.h"

namespace nestovo::app::testing {

inline const std::filesystem::path kFixtureBundle = std::filesystem::path(NESTOVO_TEST_DATA_DIR) / "bundle";
inline const std::filesystem::path kBuildBundle = NESTOVO_BUILD_BUNDLE_DIR;
inline const std::filesystem::path kProgram = std::filesystem::path(NESTOVO_BINARY_DIR) / "nestovo";

/// A private temporary folder per test, and a writer for the shells the test makes (each shell
/// has an engine and services of its own).
class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("nestovo-automation-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));  // two checkouts may run the suite at once
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// Writes the documents of this test's shells, on the caller's thread.
    services::DocumentWriter& writer() { return writer_; }

    /// Options for an in-process shell on the fixture bundle.
    Options fixtureOptions(const std::string& device = "phone") const {
        Options options;
        options.headless = true;
        options.bundleDir = kFixtureBundle.string();
        options.dataDir = (dir_ / "data").string();
        options.device = device;
        options.seed = 1;
        return options;
    }

    /// What one run of the real program printed and how it ended.
    struct Run {
        int exitCode = -1;
        std::string out;
        std::vector<std::string> lines;
        /// The JSON answers, in order (console lines skipped).
        std::vector<nlohmann::ordered_json> answers() const {
            std::vector<nlohmann::ordered_json> list;
            for (const auto& line : lines)
                if (!line.empty() && line.front() == '{') list.push_back(nlohmann::ordered_json::parse(line));
            return list;
        }
        /// The console lines (everything that is not an answer).
        std::vector<std::string> consoleLines() const {
            std::vector<std::string> list;
            for (const auto& line : lines)
                if (line.empty() || line.front() != '{') list.push_back(line);
            return list;
        }
        bool printed(const std::string& line) const {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        }
        long count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
    };

    /// Runs `nestovo --headless` with the script and arguments; data go to a folder of this test
    /// (`dataName` lets one test use several) unless the arguments name one.
    Run run(const std::string& script, const std::string& arguments, const std::string& dataName = "data") const {
        const auto scriptFile = dir_ / "script.txt";
        const auto outFile = dir_ / "out.txt";
        std::ofstream(scriptFile) << script;
        // Appended piece by piece: g++ 12 reports a false -Wrestrict for "literal" + string&&.
        std::string command = "'";
        command += kProgram.string();
        command += "' --headless --script '";
        command += scriptFile.string();
        command += "' ";
        command += arguments;
        if (arguments.find("--data-dir") == std::string::npos)
            command += " --data-dir '" + (dir_ / dataName).string() + "'";
        command += " > '" + outFile.string() + "' 2>/dev/null";
        Run result;
        const int status = std::system(command.c_str());
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(outFile);
        std::stringstream text;
        text << in.rdbuf();
        result.out = text.str();
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
        return result;
    }

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    services::DocumentWriter writer_;
};

/// An automation test that lays text out with the real fonts, as the window draws them: the
/// shells it makes and its own checks measure with them. The fonts and SDL stay open across the
/// suite's tests and are closed once at its end, so a leak check sees only real leaks.
class RealFontsTest : public AutomationTest {
protected:
    void SetUp() override {
        AutomationTest::SetUp();
        ASSERT_TRUE(sdl::SdlLibraries::ensure(false));
    }
    static void TearDownTestSuite() {
        sdl::FontLibrary::shared().closeAll();
        sdl::SdlLibraries::shutdown();
    }

private:
    const scene::LabelNode::Measurer fonts_ = sdl::fontMeasurer();
    const scene::LabelNode::MeasurerRoute measuring_{fonts_};
};

}  // namespace nestovo::app::testing
