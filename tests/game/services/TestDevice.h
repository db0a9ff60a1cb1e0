#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "device/Device.h"
#include "engine/core/Files.h"
#include "engine/core/Text.h"

namespace pv::test {

/// Starts the device side in `root`: the album in root/album, and the phone of `profileJson` (a default phone when
/// empty). Links are never opened outside the game.
inline void StartTestDevice(const std::filesystem::path& root, const std::string& profileJson = {}) {
    std::string profilePath;
    if (!profileJson.empty()) {
        profilePath = (root / "phone.json").string();
        engine::WriteFileAtomic(profilePath, engine::AsBytes(profileJson), false);
    }
    std::string error;
    ASSERT_TRUE(device::Device::Start({.dataDir = root.string(),
                                       .albumDir = (root / "album").string(),
                                       .profilePath = profilePath,
                                       .openExternally = false},
                                      error))
        << error;
}

} // namespace pv::test
