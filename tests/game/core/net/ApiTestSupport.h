#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/FrameLoop.h"
#include "framework/runtime/core/TimeCenter.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/CipherKeys.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/data/GlobalData.h"
#include "server/Files.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/server/TestServer.h"
#include "tests/support/Stepping.h"

namespace pv::test {

/// A game talking to a real content server on loopback. The device's clock and the server's both stand at local noon
/// of 2024-03-15 until the test moves them; the server lists the given gallery pictures and daily pool.
class ApiTest : public CoreTest {
protected:
    static constexpr int kYear = 2024, kMonth = 3, kDay = 15;

    /// Before SetUp: the content and whether replies are enciphered.
    std::vector<server::testing::FixturePicture> gallery = {
        {"fox", {2}, 0}, {"owl", {2}, 1}, {"cat", {2, 3}, 3}, {"dog", {2}, 6}, {"rose", {3}, 2}};
    /// A year of daily pictures, so that the feed reaches a year back.
    std::vector<std::string> dailyPool = [] {
        std::vector<std::string> pool;
        for (int day = 0; day <= 365; ++day)
            pool.push_back("daily_" + std::to_string(day));
        return pool;
    }();
    std::string serverKey;

    void SetUp() override {
        CoreTest::SetUp();
        GamePrefs::DeleteAll();
        GlobalData::ResetRunValues();
        engine::SetLocalTimeZone(engine::FixedTimeZone(0));
        SetNow(server::testing::LocalNoon(kYear, kMonth, kDay));
        TimeCenter::SetElapsedClock([this] { return elapsedMs; });
        server::testing::WriteFixtureFolder(m_Content.Path(), gallery, dailyPool);
        StartServer();
    }
    void TearDown() override {
        CoreTest::TearDown();
        NetLoader::SetHttpClient(nullptr);
        client.reset();
        host.reset();
        TimeCenter::SetElapsedClock({});
        engine::SetWallClock({});
        engine::SetLocalTimeZone({});
        engine::HttpClient::SetOffline(false);
    }

    void StartServer() {
        host = std::make_unique<server::testing::TestServer>(m_Content.Path(), serverKey);
        ASSERT_TRUE(host->Start());
        host->SetNow(m_Now);
        const std::string caFile = (m_Keys.Path() / "ca.pem").string();
        server::WriteTextFile(caFile, host->CertificatePem());
        engine::HttpClient::Settings settings;
        settings.caFile = caFile;
        client = std::make_shared<engine::HttpClient>(settings);
        NetLoader::SetHttpClient(client);
        const std::string address = fmt::format("127.0.0.1:{}", host->Port());
        NetUrlDefine::SetApiHost(address);
        NetUrlDefine::kCDNUrlPrefixs = {address};
        CipherKeys keys = CipherKeys::Get();
        keys.kDefualtServerAESKey = serverKey.empty() ? std::string(16, 'k') : serverKey;
        CipherKeys::Set(keys);
    }

    /// Both clocks to this instant.
    void SetNow(std::chrono::system_clock::time_point now) {
        m_Now = now;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        engine::SetWallClock([ms] { return static_cast<std::int64_t>(ms); });
        if (host) host->SetNow(now);
    }

    /// One frame of game time, after letting the sockets move; measured time moves with it.
    void Frame(float seconds = 0.001f) {
        if (client && client->ActiveCount() > 0) client->Wait(2);
        elapsedMs += static_cast<std::int64_t>(seconds * 1000);
        engine::FrameLoop::Step(seconds);
    }
    bool FramesUntil(const std::function<bool()>& condition, float seconds = 0.001f, int maxFrames = 5000) {
        return test::StepUntil(condition, [&] { Frame(seconds); }, maxFrames);
    }
    /// Game time passes in frames of a tenth of a second.
    void Pass(float seconds) {
        for (long frame = 0, frames = std::lround(seconds * 10); frame < frames; ++frame)
            Frame(0.1f);
    }

    /// The API calls the server saw, in order.
    std::vector<server::ServedRequest> ApiCalls(const std::string& method = {}) const {
        std::vector<server::ServedRequest> calls;
        for (const auto& request : host->Faults().Requests())
            if (request.path.starts_with("/hva01/v1/") && (method.empty() || request.path == "/hva01/v1/" + method))
                calls.push_back(request);
        return calls;
    }
    static std::string Field(const server::ServedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.form)
            if (key == name) return value;
        return "<missing>";
    }
    const std::filesystem::path& ContentFolder() const { return m_Content.Path(); }
    /// Changes the served catalogue's record of one picture; the server reads it again when it next starts.
    void EditCatalogued(const std::string& id, const std::function<void(engine::Json&)>& edit) {
        const std::filesystem::path index = ContentFolder() / "api" / "catalogue.json";
        const auto listed = engine::ReadFile(index);
        ASSERT_TRUE(listed) << index;
        auto catalogue = engine::ParseJson(engine::AsText(*listed));
        ASSERT_TRUE(catalogue) << index;
        for (engine::Json& picture : (*catalogue)["gallery"])
            if (picture["id"] == id) edit(picture);
        ASSERT_TRUE(server::WriteTextFile(index, catalogue->dump())) << index;
    }
    static engine::DateTime Day(int year, int month, int day) {
        return engine::DateTime::FromParts(year, month, day).value();
    }

    std::unique_ptr<server::testing::TestServer> host;
    std::shared_ptr<engine::HttpClient> client;
    std::int64_t elapsedMs = 0;

private:
    server::testing::TemporaryFolder m_Content;
    server::testing::TemporaryFolder m_Keys;
    std::chrono::system_clock::time_point m_Now;
};

} // namespace pv::test
