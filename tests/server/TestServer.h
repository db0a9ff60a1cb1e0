#pragma once

// A content server for tests: a small packed folder, a certificate made for the run, a clock the test sets, and
// faults injected per path. Header-only, so that the tests of any layer can serve the game from it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Dates.h"
#include "engine/core/Json.h"
#include "server/ContentServer.h"
#include "server/Files.h"
#include "server/TlsIdentity.h"

namespace server::testing {

/// A folder below the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder() {
        static std::atomic<int> counter = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 fmt::format("prismvale-server-test-{}-{}", ::getpid(), counter.fetch_add(1));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

/// Local noon of a calendar day, so that a test's "today" does not depend on when it runs.
inline std::chrono::system_clock::time_point LocalNoon(int year, int month, int day) {
    auto noon = engine::DateTime::FromParts(year, month, day, 12, 0, 0, 0, engine::DateTimeKind::Local);
    return std::chrono::system_clock::time_point{
        std::chrono::milliseconds{noon ? noon->ToUniversalTime().ToUnixMilliseconds() : 0}};
}

struct FixturePicture {
    std::string id;
    std::vector<int> categories;
    int daysAgo = 0;
    int kind = 0;
    int order = 0;
};

/// The bytes of a fixture picture's package; its md5 is what the fixture's catalogue lists.
inline std::string FixturePackage(const std::string& id) {
    return "package of " + id;
}

/// Writes a packed folder: categories 2 "Animal", 3 "Love" and 5 "Nature" (no pictures), the given gallery
/// pictures, a daily pool, fake package and thumbnail files, remote settings, two translation packs and a page.
inline void WriteFixtureFolder(const std::filesystem::path& folder, const std::vector<FixturePicture>& gallery,
                               const std::vector<std::string>& dailyPool) {
    using engine::Json;
    auto assets = [&](const std::string& id) {
        std::string package = FixturePackage(id);
        std::string thumbnail = "thumbnail of " + id;
        std::string at = "pictures/" + id + "/" + id;
        WriteTextFile(folder / "cdn" / (at + ".npic"), package);
        WriteTextFile(folder / "cdn" / (at + ".png"), thumbnail);
        return Json{{"picNpic", {{"url", at + ".npic"}, {"md5", Md5Hex(package)}}},
                    {"picThumbnail", {{"url", at + ".png"}, {"md5", Md5Hex(thumbnail)}}}};
    };
    Json index{{"categories",
                Json::array(
                    {{{"id", 2}, {"name", "Animal"}}, {{"id", 3}, {"name", "Love"}}, {{"id", 5}, {"name", "Nature"}}})},
               {"gallery", Json::array()},
               {"daily", Json::array()}};
    for (const FixturePicture& picture : gallery) {
        index["gallery"].push_back({{"id", picture.id},
                                    {"categories", picture.categories},
                                    {"kind", picture.kind},
                                    {"daysAgo", picture.daysAgo},
                                    {"order", picture.order},
                                    {"assets", assets(picture.id)}});
    }
    for (const std::string& id : dailyPool) {
        index["daily"].push_back({{"id", id}, {"categories", {5}}, {"assets", assets(id)}});
    }
    WriteTextFile(folder / "api" / "catalogue.json", index.dump());
    Json settings{{"set_pic_count_before_rate_show", "3"},
                  {"set_inner_video_ad_resource", "[]"},
                  {"set_func_category_list", "0,99"}};
    WriteTextFile(folder / "api" / "settings.json", settings.dump());
    WriteTextFile(folder / "api" / "languages" / "English.json",
                  Json{{"version", "e1"}, {"language", {{"ok", "OK"}, {"empty", ""}}}}.dump());
    WriteTextFile(folder / "api" / "languages" / "German.json",
                  Json{{"version", "g1"}, {"language", {{"ok", "OK"}}}}.dump());
    WriteTextFile(folder / "cdn" / "topic" / "privacy.html", "<p>privacy</p>");
}

enum class Fault { Stall, Cut, Corrupt, NotFound, ServerError };

/// Records every request and applies the faults set for a path. A stalled reply waits until `Release` (or the
/// server's stop); a cut one ends after half its body; a corrupt one has its first byte changed.
class FaultTap : public Tap {
public:
    void Inject(const std::string& path, Fault fault) {
        std::lock_guard lock(m_Mutex);
        m_Faults[path] = fault;
    }
    void Clear(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        m_Faults.erase(path);
    }
    /// Lets every stalled reply go, now and later.
    void Release() {
        std::lock_guard lock(m_Mutex);
        m_Released = true;
        m_Changed.notify_all();
    }
    /// Blocks until `count` replies are being held.
    void WaitForStalled(int count) {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Stalled >= count; });
    }
    std::vector<ServedRequest> Requests() const {
        std::lock_guard lock(m_Mutex);
        return m_Requests;
    }

    void OnReply(const ServedRequest& request, Reply& reply) override {
        std::unique_lock lock(m_Mutex);
        m_Requests.push_back(request);
        auto found = m_Faults.find(request.path);
        if (found == m_Faults.end()) return;
        switch (found->second) {
        case Fault::Stall:
            ++m_Stalled;
            m_Changed.notify_all();
            m_Changed.wait(lock, [&] { return m_Released; });
            --m_Stalled;
            break;
        case Fault::Cut:
            reply.ReadFileIntoBody();
            reply.cutAfter = reply.body.size() / 2;
            break;
        case Fault::Corrupt:
            reply.ReadFileIntoBody();
            if (!reply.body.empty()) reply.body[0] = static_cast<char>(reply.body[0] ^ 0x5a);
            break;
        case Fault::NotFound:
        case Fault::ServerError:
            reply.file.clear();
            reply.status = found->second == Fault::NotFound ? 404 : 500;
            reply.body = "injected fault\n";
            reply.contentType = "text/plain";
            break;
        }
    }
    void OnStop() override { Release(); }

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::map<std::string, Fault> m_Faults;
    std::vector<ServedRequest> m_Requests;
    int m_Stalled = 0;
    bool m_Released = false;
};

/// A content server on loopback over a folder, with a certificate made for it, a fault tap and a clock that the
/// test sets and shifts (the system clock until then).
class TestServer {
public:
    explicit TestServer(std::filesystem::path folder, std::string serverKey = {}) {
        m_Identity = MakeSelfSignedIdentity().value_or(TlsIdentity{});
        ServerOptions options;
        options.folder = std::move(folder);
        options.certificatePem = m_Identity.certificatePem;
        options.privateKeyPem = m_Identity.privateKeyPem;
        options.serverKey = std::move(serverKey);
        options.galleryPageSize = 2;
        m_Server = std::make_unique<ContentServer>(std::move(options));
        m_Server->SetTap(m_Faults);
        m_Server->SetClock([this] {
            std::lock_guard lock(m_ClockMutex);
            return (m_Now ? *m_Now : std::chrono::system_clock::now()) + m_Shift;
        });
    }

    bool Start() { return m_Server->Start(); }
    void Stop() { m_Server->Stop(); }
    int Port() const { return m_Server->Port(); }
    const std::string& CertificatePem() const { return m_Identity.certificatePem; }
    FaultTap& Faults() { return *m_Faults; }

    void SetNow(std::chrono::system_clock::time_point now) {
        std::lock_guard lock(m_ClockMutex);
        m_Now = now;
    }
    void ShiftClock(std::chrono::system_clock::duration by) {
        std::lock_guard lock(m_ClockMutex);
        m_Shift += by;
    }

private:
    TlsIdentity m_Identity;
    std::shared_ptr<FaultTap> m_Faults = std::make_shared<FaultTap>();
    std::mutex m_ClockMutex;
    std::optional<std::chrono::system_clock::time_point> m_Now;
    std::chrono::system_clock::duration m_Shift{};
    std::unique_ptr<ContentServer> m_Server;
};

} // namespace server::testing
