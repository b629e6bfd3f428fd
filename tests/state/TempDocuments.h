#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "state/Game.h"

namespace nestovo::state::testing_support {

/// A fresh documents directory per test, removed afterwards.
class TempDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("nestovo-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        documents_.setDirectory(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path& dir() const { return dir_; }
    /// The writer the games of this test save through (on the caller's thread unless started).
    services::DocumentWriter& writer() { return writer_; }
    /// A new game saved in this test's folder.
    Game newGame() { return Game(SaveStore{&documents_, &writer_, &saveStatus_, &damagedFiles_}); }
    /// The save files this test's games could not load.
    services::DamagedFiles& damagedFiles() { return damagedFiles_; }
    /// What became of this test's saves.
    services::SaveStatus& saveStatus() { return saveStatus_; }
    /// Where this test's games save: its folder, unless a test points it elsewhere.
    services::Documents& documents() { return documents_; }
    std::filesystem::path saveFile() const { return dir_ / "nestovo20.json"; }

    void writeSave(const std::string& bytes) const {
        std::ofstream out(saveFile(), std::ios::binary);
        out << bytes;
    }
    std::string readSave() const { return readFile(saveFile()); }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path dir_;
    services::Documents documents_;
    services::DocumentWriter writer_;
    services::SaveStatus saveStatus_;
    services::DamagedFiles damagedFiles_;
};

}  // namespace nestovo::state::testing_support
