#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/MainQueue.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/GameServicesRecord.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::services::testing {

/// Services of their own for each test, on a fresh documents directory.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("nestovo-services-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        resetServices();
    }
    void TearDown() override {
        hub_.reset();
        mainQueue_ = MainQueue();
        std::filesystem::remove_all(dir_);
    }
    /// New services, as a new program on the same directory would have; nothing pending.
    void resetServices() {
        hub_.reset();
        mainQueue_ = MainQueue();
        hub_ = std::make_unique<ServicesHub>(mainQueue_, writer_, dir_);
    }
    /// Runs the main queue as the view does once per frame.
    void frame() { mainQueue_.drain(); }

    ServicesHub& hub() { return *hub_; }
    const std::filesystem::path& dir() const { return dir_; }
    /// The record file of the documents directory, and what it holds on disk.
    std::filesystem::path recordFile() const { return GameServicesRecord::pathIn(hub_->documents().directory()); }
    GameServicesRecord savedRecord() const {
        DamagedFiles looked;  // a look at the disk, not the program's reading
        return GameServicesRecord::load(recordFile(), looked);
    }

private:
    std::filesystem::path dir_;
    MainQueue mainQueue_;
    DocumentWriter writer_;
    std::unique_ptr<ServicesHub> hub_;
};

}  // namespace nestovo::services::testing
