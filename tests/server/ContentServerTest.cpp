/*
 * Runs the content server over HTTPS on a local port and talks to it with a real client. The
 * fixture writes a packed folder, Serve starts a server on it and saves its certificate, and
 * Client and Post connect with that certificate, so Serve has to come first in a test. The tests
 * cover paging and downloads, enciphered replies, paths that must not be served, faults, a shifted
 * clock and caching. Two tests build a ContentServer themselves, to see it refuse bad options and
 * to read its request log.
 */
#include "server/ContentServer.h"

#include <array>
#include <future>
#include <mutex>
#include <regex>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "server/ReplyCipher.h"
#include "tests/server/TestServer.h"

namespace server {
namespace {

using engine::Json;
using testing::Fault;

// Has 16 characters, as does the wrong key tried below, so that the two differ in content and not
// in length.
constexpr std::string_view kKey = "0123456789abcdef";

class ContentServerThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WriteFixtureFolder(m_Folder.Path(), {{"owl", {2}, 0}, {"deer", {2}, 2}}, {"sun", "moon"});
        m_CaFile = m_Folder.Path() / "ca.pem";
    }

    // May be called again within a test: the new server replaces the old one, and references to
    // the old one become invalid. The certificate file is rewritten each time because it must
    // match the running server. The clock is set before the start, so the first request already
    // sees the fixed day.
    testing::TestServer& Serve(std::string serverKey = {}) {
        m_Server = std::make_unique<testing::TestServer>(m_Folder.Path(), std::move(serverKey));
        m_Server->SetNow(testing::LocalNoon(2025, 3, 15));
        // Not an ASSERT, because this function returns a reference.
        EXPECT_TRUE(m_Server->Start());
        WriteTextFile(m_CaFile, m_Server->CertificatePem());
        return *m_Server;
    }

    // A client that trusts exactly the server's certificate, as the game does.
    std::unique_ptr<httplib::SSLClient> Client() {
        // The host name must match the certificate, and the port is read anew on every call
        // because a second Serve may have changed it.
        auto client = std::make_unique<httplib::SSLClient>("localhost", m_Server->Port());
        client->set_ca_cert_path(m_CaFile.string());
        client->enable_server_certificate_verification(true);
        return client;
    }

    // Opens a connection of its own for each call, which lets a test post from two threads at
    // once. Without a connection, or with a body that is no JSON, it returns a null value after
    // the transport check.
    Json Post(const std::string& method, const httplib::Params& form) {
        auto result = Client()->Post("/hva01/v1/" + method, form);
        EXPECT_TRUE(result);
        if (!result) return {};
        EXPECT_EQ(result->status, 200);
        return engine::ParseJson(result->body).value_or(Json());
    }

    testing::TemporaryFolder m_Folder;
    std::filesystem::path m_CaFile;
    // Declared last and so destroyed first, while the folder it serves still exists.
    std::unique_ptr<testing::TestServer> m_Server;
};

TEST_F(ContentServerThreaded, PagesThroughTheGalleryAndFetchesAPackageThatMatchesItsMd5) {
    Serve();
    Json first = Post("gallery", {{"pic_type", "2"}, {"start_date", "20250315"}});
    ASSERT_EQ(first["data"]["picList"].size(), 2u);
    EXPECT_TRUE(first["data"]["isEnd"]);
    // Index 1 is deer, the older of the two. The reference points into the reply, which must
    // outlive it.
    const Json& asset = first["data"]["picList"][1]["picAssets"]["picNpic"];

    // The url in the record has no leading slash, so it is added to form the request path.
    auto package = Client()->Get("/" + asset["url"].get<std::string>());
    ASSERT_TRUE(package);
    EXPECT_EQ(package->status, 200);
    // Hashes the bytes as received, so the record and the file it describes are checked against
    // each other.
    EXPECT_EQ(Md5Hex(package->body), asset["md5"].get<std::string>());

    // The page is asked for without a file extension and must still arrive as HTML.
    auto page = Client()->Get("/topic/privacy");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

// The same request goes to a server without a key and then to one with it. The is-encryption
// header tells a client which kind of body it has, and it is absent from the plain reply.
TEST_F(ContentServerThreaded, EnciphersRepliesOnlyWithAServerKey) {
    Serve();
    auto plain = Client()->Post("/hva01/v1/config", httplib::Params{});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("is-encryption"));
    ASSERT_TRUE(engine::ParseJson(plain->body));

    Serve(std::string(kKey));
    auto sealed = Client()->Post("/hva01/v1/config", httplib::Params{});
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->get_header_value("is-encryption"), "true");
    EXPECT_FALSE(engine::ParseJson(sealed->body));
    auto opened = DecipherReply(sealed->body, kKey);
    ASSERT_TRUE(opened);
    const auto reply = engine::ParseJson(*opened);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["errorCode"], -1);
    auto wrongKey = DecipherReply(sealed->body, "fedcba9876543210");
    // A wrong key may make deciphering fail or may yield bytes that are no JSON; the test accepts
    // both.
    EXPECT_TRUE(!wrongKey || !engine::ParseJson(*wrongKey));
}

TEST_F(ContentServerThreaded, NoPathLeadsOutOfTheFolder) {
    // Beside the packed folder, where no request may reach.
    testing::TemporaryFolder outside;
    WriteTextFile(outside.Path() / "outside.txt", "secret");
    std::filesystem::create_directory_symlink(outside.Path(), m_Folder.Path() / "cdn" / "link");
    // This link leads back to the packed folder, whose api part lies beside cdn. It shows that
    // files within the folder but outside cdn are not served either.
    std::filesystem::create_directory_symlink(m_Folder.Path(), m_Folder.Path() / "cdn" / "root");
    std::string name = outside.Path().filename().string();
    Serve();
    // Tries parent steps written plainly and percent-encoded, both links, a missing file and two
    // directories. The last path is an API method, which answers POST but not GET.
    for (const std::string& path : {"/../" + name + "/outside.txt", "/%2e%2e/" + name + "/outside.txt",
                                    "/pictures/..%2f..%2f" + name + "%2foutside.txt", std::string("/link/outside.txt"),
                                    std::string("/root/api/catalogue.json"), std::string("/pictures/owl/missing.npic"),
                                    std::string("/pictures"), std::string("/"), std::string("/hva01/v1/config")}) {
        auto result = Client()->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        // Checked apart from the status, since a 404 could still carry the text of the file.
        EXPECT_EQ(result->body.find("secret"), std::string::npos);
    }
}

TEST_F(ContentServerThreaded, RefusesOversizedBodies) {
    Serve();
    // The body is 100 KiB, far more than the forms used in these tests, and must be refused with
    // 413 whatever it says.
    auto result = Client()->Post("/hva01/v1/config", std::string(100 * 1024, 'a'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
}

// The faults hit one path at a time and stay until replaced or cleared. Corrupt keeps the length
// and changes the bytes, so a client can notice it by the md5 but not by the size.
TEST_F(ContentServerThreaded, InjectedFaultsReachTheClient) {
    testing::TestServer& server = Serve();
    const std::string package = "/pictures/owl/owl.npic";
    std::string intact = testing::FixturePackage("owl");

    server.Faults().Inject(package, Fault::Corrupt);
    auto corrupt = Client()->Get(package);
    ASSERT_TRUE(corrupt);
    EXPECT_EQ(corrupt->body.size(), intact.size());
    EXPECT_NE(Md5Hex(corrupt->body), Md5Hex(intact));

    server.Faults().Inject(package, Fault::Cut);
    auto cut = Client()->Get(package);
    // A cut transfer may end as an error or as a short body, depending on the client. Just a
    // complete and intact 200 would be wrong.
    EXPECT_FALSE(cut && cut->status == 200 && cut->body == intact);

    for (auto [fault, status] : {std::pair{Fault::NotFound, 404}, std::pair{Fault::ServerError, 500}}) {
        server.Faults().Inject("/hva01/v1/config", fault);
        auto result = Client()->Post("/hva01/v1/config", httplib::Params{});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status);
    }

    // Clears the package path alone; the fault set on config is not touched.
    server.Faults().Clear(package);
    auto healed = Client()->Get(package);
    ASSERT_TRUE(healed);
    EXPECT_EQ(healed->body, intact);

    auto requests = server.Faults().Requests();
    // Faulty requests are recorded as well: corrupt, cut, 404, 500 and the healed one make five.
    // Index 2 is thus the first POST.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, package);
    EXPECT_EQ(requests[2].method, "POST");
}

TEST_F(ContentServerThreaded, AStalledReplyWaitsWhileOthersAreServed) {
    testing::TestServer& server = Serve();
    server.Faults().Inject("/hva01/v1/daily", Fault::Stall);
    // Runs on a thread of its own, because the call does not return until the reply is released.
    auto stalled = std::async(std::launch::async,
                              [this] { return Post("daily", {{"start_date", "20250315"}, {"end_date", "20250314"}}); });
    // Without this wait the gallery request could arrive first, and the test would no longer show
    // that a held reply leaves others unhindered. It also fixes the order of the recorded
    // requests.
    server.Faults().WaitForStalled(1);
    Json other = Post("gallery", {{"pic_type", "0"}, {"start_date", "20250315"}});
    EXPECT_EQ(other["errorCode"], -1);

    // Has to come before get, which would otherwise wait for a reply that is still held.
    server.Faults().Release();
    Json daily = stalled.get();
    // The pool has two pictures, sun and moon, enough for 15 and 14 March.
    EXPECT_EQ(daily["data"]["picList"].size(), 2u);
    auto requests = server.Faults().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/hva01/v1/daily");
    // The form is recorded as decoded pairs of name and value.
    EXPECT_NE(std::ranges::find(requests[0].form, std::pair<std::string, std::string>{"end_date", "20250314"}),
              requests[0].form.end());
}

// Owl is zero days old, so its date moves along with the clock to 20250316. The requested start of
// 20250320 lies in the future and is pulled back to that day.
TEST_F(ContentServerThreaded, ShiftingTheClockMovesToday) {
    testing::TestServer& server = Serve();
    server.ShiftClock(std::chrono::days{1});
    Json page = Post("gallery", {{"pic_type", "2"}, {"start_date", "20250320"}});
    EXPECT_EQ(page["data"]["picList"][0]["picUnlockDate"], "20250316");
}

TEST(ContentServerStart, RefusesWhatItCannotServe) {
    engine::Log::SetConsole(false);
    testing::TemporaryFolder folder;
    testing::WriteFixtureFolder(folder.Path(), {}, {});
    auto identity = MakeSelfSignedIdentity();
    ASSERT_TRUE(identity);
    // Returns options that are complete, so each case below differs from them in one point and its
    // refusal can have no other cause.
    auto options = [&] {
        ServerOptions o;
        o.folder = folder.Path();
        o.certificatePem = identity->certificatePem;
        o.privateKeyPem = identity->privateKeyPem;
        return o;
    };
    ServerOptions shortKey = options();
    shortKey.serverKey = "short";
    ServerOptions noFolder = options();
    noFolder.folder = folder.Path() / "missing";
    ServerOptions wrongKey = options();
    const auto otherIdentity = MakeSelfSignedIdentity();
    ASSERT_TRUE(otherIdentity);
    // The key is valid in itself but belongs to another certificate, so the pair does not match.
    wrongKey.privateKeyPem = otherIdentity->privateKeyPem;
    ServerOptions noCertificate = options();
    noCertificate.certificatePem.clear();
    // The loop takes non-const references into the temporary vector, so each set of options can be
    // moved into its server.
    for (ServerOptions& o : std::vector{shortKey, noFolder, wrongKey, noCertificate}) {
        ContentServer server(std::move(o));
        EXPECT_FALSE(server.Start());
        // A port of 0 shows that a refused server is not listening.
        EXPECT_EQ(server.Port(), 0);
    }
    engine::Log::SetConsole(true);
}

TEST_F(ContentServerThreaded, StaticFilesRevalidateAndResumeAsAWebServerDoes) {
    Serve();
    const std::string package = "/pictures/owl/owl.npic";
    const std::string intact = testing::FixturePackage("owl");
    auto whole = Client()->Get(package);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, intact);
    const std::string tag = whole->get_header_value("ETag");
    const std::string modified = whole->get_header_value("Last-Modified");
    EXPECT_FALSE(tag.empty());
    EXPECT_TRUE(modified.ends_with(" GMT"));
    EXPECT_EQ(whole->get_header_value("Cache-Control"), "public, max-age=3600");

    // Each validator is sent alone, so both must lead to a 304 on their own. The reply has no body
    // but repeats the tag, which a client needs for its next check.
    for (const httplib::Headers& current :
         {httplib::Headers{{"If-None-Match", tag}}, httplib::Headers{{"If-Modified-Since", modified}}}) {
        auto unchanged = Client()->Get(package, current);
        ASSERT_TRUE(unchanged);
        EXPECT_EQ(unchanged->status, 304);
        EXPECT_TRUE(unchanged->body.empty());
        EXPECT_EQ(unchanged->get_header_value("ETag"), tag);
    }

    auto part = Client()->Get(package, {{"Range", "bytes=3-9"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    // Both ends of a byte range count: 3 to 9 are seven bytes.
    EXPECT_EQ(part->body, intact.substr(3, 7));
    EXPECT_EQ(part->get_header_value("Content-Range"), fmt::format("bytes 3-9/{}", intact.size()));
    // A range without a start counts from the end and asks for the last four bytes.
    auto tail = Client()->Get(package, {{"Range", "bytes=-4"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->body, intact.substr(intact.size() - 4));
    // The last byte is at size minus one, so a range that starts at the size holds nothing. The
    // 416 reply then names the full size, from which a client can tell that its copy is complete.
    auto beyond = Client()->Get(package, {{"Range", fmt::format("bytes={}-", intact.size())}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    EXPECT_EQ(beyond->get_header_value("Content-Range"), fmt::format("bytes */{}", intact.size()));

    // API replies change with the day and the form: never kept.
    auto api = Client()->Post("/hva01/v1/config", httplib::Params{});
    ASSERT_TRUE(api);
    EXPECT_EQ(api->get_header_value("Cache-Control"), "no-store");
}

TEST(ContentServerLogThreaded, EachRequestIsOneLogLineAndHealthSaysOk) {
    testing::TemporaryFolder folder;
    testing::WriteFixtureFolder(folder.Path(), {{"owl", {2}, 0}}, {});
    auto identity = MakeSelfSignedIdentity();
    ASSERT_TRUE(identity);
    // The mutex and the lines are declared before the server, whose log function refers to them,
    // so they outlive it.
    std::mutex mutex;
    std::vector<std::string> lines;
    ServerOptions options;
    options.folder = folder.Path();
    options.certificatePem = identity->certificatePem;
    options.privateKeyPem = identity->privateKeyPem;
    options.requestLog = [&](const std::string& line) {
        // The server calls this from its own threads, hence the lock.
        std::scoped_lock lock(mutex);
        lines.push_back(line);
    };
    ContentServer server(options);
    ASSERT_TRUE(server.Start());
    WriteTextFile(folder.Path() / "ca.pem", identity->certificatePem);
    // One client sends all three requests, and each must still get a line of its own.
    httplib::SSLClient client("localhost", server.Port());
    client.set_ca_cert_path((folder.Path() / "ca.pem").string());
    client.enable_server_certificate_verification(true);

    auto health = client.Get(std::string(kHealthPath));
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    auto package = client.Get("/pictures/owl/owl.npic", {{"Range", "bytes=0-9"}});
    ASSERT_TRUE(package);
    auto missing = client.Get("/pictures/owl/none.npic");
    ASSERT_TRUE(missing);
    // Stops the server before the lines are counted, so that the last request has been logged by
    // then.
    server.Stop();

    std::scoped_lock lock(mutex);
    ASSERT_EQ(lines.size(), 3u);
    // Three groups are captured: the request line, the status and the number of body bytes. The
    // address, the time in UTC and the duration are checked by their form alone, as the last two
    // differ between runs.
    const std::regex line(
        R"re(127\.0\.0\.1 - - \[\d\d/\w{3}/\d{4}:\d\d:\d\d:\d\d \+0000\] "(.*)" (\d+) (\S+) \d+\.\dms)re");
    // The byte count is that of the body sent: 3 for "ok" with its line break, and 10 for the
    // range from 0 to 9, not the size of the whole file.
    const std::vector<std::array<std::string, 3>> expected = {{"GET /health HTTP/1.1", "200", "3"},
                                                              {"GET /pictures/owl/owl.npic HTTP/1.1", "206", "10"},
                                                              {"GET /pictures/owl/none.npic HTTP/1.1", "404", "10"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        // Must match the whole line, so text before or after the pattern fails too. Group 0 is the
        // full match, which is why the expected values are compared from group 1 on.
        ASSERT_TRUE(std::regex_match(lines[i], match, line)) << lines[i];
        EXPECT_EQ(match[1], expected[i][0]);
        EXPECT_EQ(match[2], expected[i][1]);
        EXPECT_EQ(match[3], expected[i][2]);
    }
}

} // namespace
} // namespace server
