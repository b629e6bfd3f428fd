#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>
#include <string>

#include "platform/services/Documents.h"

namespace nestovo::state::testing_support {

/// A fresh documents directory per test, removed afterwards.
class TempDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("nestovo-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        services::Documents::setDirectory(dir_);
    }
    void TearDown() override {
        services::Documents::setDirectory({});
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path& dir() const { return dir_; }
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
};

}  // namespace nestovo::state::testing_support
