#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/MainQueue.h"
#include "platform/services/AccessPoint.h"
#include "platform/services/Documents.h"
#include "platform/services/GameServices.h"
#include "platform/services/GameServicesStore.h"
#include "platform/services/LocalPlayer.h"

namespace nestovo::services::testing {

/// A fresh documents directory and game-services state for each test.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("nestovo-services-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Documents::setDirectory(dir_);
        resetServices();
    }
    void TearDown() override {
        resetServices();
        Documents::setDirectory({});
        std::filesystem::remove_all(dir_);
    }
    static void resetServices() {
        MainQueue::drain();
        GameServicesStore::shared().forget();
        LocalPlayer::local().reset();
        AccessPoint::shared().reset();
        setGameCenterEnabled(false);
        setLeaderboardID("");
    }
    /// Runs the main queue as the view does once per frame.
    static void frame() { MainQueue::drain(); }

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace nestovo::services::testing
