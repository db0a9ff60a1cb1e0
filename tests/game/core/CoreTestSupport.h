#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/host/Preferences.h"
#include "framework/runtime/data/DataProxy.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/data/GlobalData.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {

/// A fresh game with its own empty persistent data folder.
class CoreTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        root =
            std::filesystem::temp_directory_path() /
            fmt::format("pv-core-{}-{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        AppPathDefine::SetPersistentDataPath(root.string());
        // The preferences belong to the data folder: a new folder has none. What a run of the game keeps beside its
        // saves (the register date read once, the daily dot, the new-user flags) starts anew, as with each launch.
        engine::Preferences::Close();
        GlobalData::ResetRunValues();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        // A worker of the device (a video encoder told to stop) may still be closing a file in the folder; cleaning
        // up after it is no part of the test.
        std::error_code ignored;
        for (int attempt = 0; attempt < 100 && std::filesystem::exists(root, ignored); ++attempt)
            std::filesystem::remove_all(root, ignored);
    }
    std::string Under(std::string_view relative) const { return root.string() + std::string(relative); }

    std::filesystem::path root;
};

} // namespace pv::test
