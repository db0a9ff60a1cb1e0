/*
 * Gives tests a running device on a temporary folder and a way to advance it frame by frame. SetUp
 * clears the folder and starts the device, Step moves messages and frames along, and TearDown
 * undoes it all. A test that restarts the device calls Device::Stop and then Start itself.
 */
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "device/AdNetwork.h"
#include "device/Device.h"
#include "engine/core/Files.h"
#include "engine/core/Singletons.h"
#include "engine/host/NativeCalls.h"
#include "engine/scene/FrameLoop.h"

namespace device::test {

/// The device side started on a folder of the test's own; frames stepped by hand.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Singletons::Shutdown();
        root =
            std::filesystem::temp_directory_path() /
            fmt::format("pv-device-{}-{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Start();
    }
    void TearDown() override {
        Device::Stop();
        engine::Singletons::Shutdown();
        // Receivers may capture a test's locals by reference, so they must not outlive the test.
        engine::NativeCalls::Reset();
        std::filesystem::remove_all(root);
    }
    // An empty profile writes no file and leaves the path empty. root must already exist.
    void Start(const std::string& profile = {}) {
        std::string path;
        if (!profile.empty()) {
            path = (root / "phone.json").string();
            ASSERT_TRUE(engine::WriteFileAtomic(path, engine::AsBytes(profile), false)) << path;
        }
        std::string error;
        ASSERT_TRUE(Device::Start(
            {.dataDir = root.string(), .albumDir = (root / "album").string(), .profilePath = path}, error))
            << error;
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Draining before delivering lets an answer the device has queued reach its receiver
            // within the same step.
            Device::Drain();
            engine::NativeCalls::Deliver();
            engine::FrameLoop::Step(1.0f / 60);
        }
    }
    std::filesystem::path root;
};

} // namespace device::test
