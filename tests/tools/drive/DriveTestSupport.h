#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/host/Host.h"
#include "engine/host/Preferences.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/PackedTemplates.h"
#include "tools/drive/Driver.h"

namespace tools::test {

/// A hidden host of its own over a data folder of its own (removed afterwards), and the driver over it, which a
/// suite starts once its scene stands.
class DriveTest : public engine::test::CoreTest {
protected:
    /// Makes the empty data folder "<temp>/<name>-<pid>".
    void MakeFolder(std::string_view name) {
        m_Folder = std::filesystem::temp_directory_path() / fmt::format("{}-{}", name, ::getpid());
        std::filesystem::create_directories(m_Folder);
    }
    void StartHost(glm::ivec2 size) {
        std::string error;
        m_Host = engine::Host::Create(
            {.size = size, .dataDir = m_Folder.string(), .shaderFolders = pv::test::ShaderFolders(), .hidden = true},
            error);
        ASSERT_TRUE(m_Host) << error;
    }
    void StartDriver() { m_Driver = std::make_unique<Driver>(*m_Host); }
    void TearDown() override {
        m_Driver.reset();
        m_Host.reset();
        engine::Preferences::Close();
        std::filesystem::remove_all(m_Folder);
        CoreTest::TearDown();
    }

    /// The answer to one command, which has to be one line of a JSON object; an empty object when it is not.
    engine::Json Run(std::string_view command) {
        const std::string answer = m_Driver->Execute(command);
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        auto json = engine::ParseJson(answer);
        EXPECT_TRUE(json && json->is_object()) << answer;
        return json && json->is_object() ? *json : engine::Json::object();
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<engine::Host> m_Host;
    std::unique_ptr<Driver> m_Driver;
};

} // namespace tools::test
