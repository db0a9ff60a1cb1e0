#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "device/Device.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Text.h"
#include "engine/host/NativeCalls.h"
#include "game/services/Services.h"
#include "game/services/sdk/SDKManager.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/services/TestDevice.h"

namespace pv::test {

/// A fresh game with the device side of a default phone in its own data folder. Frames are stepped by Pump, which
/// lets the device's thread finish and delivers its messages first, as the host does each frame.
class ServicesTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Services::Reset();
        StartDevice();
    }
    void TearDown() override {
        device::Device::Stop();
        CoreTest::TearDown();
        engine::NativeCalls::Reset();
        Services::Reset();
    }

    void StartDevice(const std::string& profileJson = {}) { StartTestDevice(root, profileJson); }

    /// Ends this run of the game and starts the next on the same data folder, as a restart of the app does.
    void Restart() {
        device::Device::Stop();
        engine::Singletons::Shutdown();
        engine::NativeCalls::Reset();
        Services::Reset();
        StartDevice();
    }

    static void Pump(int frames = 1, float seconds = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            device::Device::Drain();
            engine::NativeCalls::Deliver();
            Step(1, seconds);
        }
    }
    /// Pumps whole seconds of game time.
    static void PumpSeconds(float seconds) { Pump(static_cast<int>(seconds * 60) + 1); }

    /// The facade after install and login have been answered.
    SDKManager& BootFacade() {
        SDKManager::Init();
        Pump(6);
        return *SDKManager::Instance();
    }

    /// The lines of device/analytics.jsonl, those of one channel when given.
    std::vector<engine::Json> Records(std::string_view channel = {}) const {
        std::vector<engine::Json> records;
        const std::string text = engine::ReadText(root / "device" / "analytics.jsonl").value_or("");
        for (std::string_view line : engine::Split(text, '\n', true)) {
            auto json = engine::ParseJson(line);
            if (json && (channel.empty() || (*json)["channel"] == channel)) records.push_back(std::move(*json));
        }
        return records;
    }
    /// The records of one event name.
    std::vector<engine::Json> Events(std::string_view event, std::string_view channel = {}) const {
        std::vector<engine::Json> found;
        for (auto& record : Records(channel))
            if (record["event"] == event) found.push_back(record);
        return found;
    }
    /// The keys of a record's params, in order.
    static std::vector<std::string> Keys(const engine::Json& record) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : record["params"].items())
            keys.push_back(key);
        return keys;
    }
};

} // namespace pv::test
