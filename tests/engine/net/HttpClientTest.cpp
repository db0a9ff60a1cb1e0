/*
 * Runs the HTTP client against a real HTTPS server on loopback, with one certificate shared by the
 * whole suite. The server answers on threads of its own, while the test turns the client by hand:
 * Wait gives the sockets a moment, and Poll collects what came and runs the callbacks. A gate lets
 * a test hold back a server's reply until it has checked the state before the answer. Local files,
 * offline mode, size limits and redirects are checked through the same request objects.
 */
#include "engine/net/HttpClient.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "tests/engine/net/TestHttpsServer.h"
#include "tests/support/Stepping.h"

namespace engine {
namespace {

using testing::TestCertificate;
using testing::TestHttpsServer;

// A gate that a server handler waits on until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard lock(m_Mutex);
        // The flag stays set, so a handler that reaches the gate after it was opened passes
        // straight through until Close is called.
        m_Open = true;
        m_Changed.notify_all();
    }
    void Close() {
        std::lock_guard lock(m_Mutex);
        m_Open = false;
    }
    void WaitOpen() {
        std::unique_lock lock(m_Mutex);
        // The condition is checked under the lock before sleeping and after each wake-up, so
        // neither an earlier Open nor a spurious wake-up misleads the handler.
        m_Changed.wait(lock, [&] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

class HttpClientThreaded : public ::testing::Test {
protected:
    // Made once, since the tests only read it; each test then starts its own server without
    // generating another key.
    static void SetUpTestSuite() { s_Certificate = new TestCertificate(TestCertificate::Make()); }
    static void TearDownTestSuite() {
        // Several tests put their own files below this folder too, so removing it clears those as
        // well.
        std::filesystem::remove_all(s_Certificate->folder);
        delete s_Certificate;
    }

    void SetUp() override {
        Log::SetConsole(false);
        m_Server = std::make_unique<TestHttpsServer>(*s_Certificate);
    }
    void TearDown() override {
        // The gate must open before the server goes: its destructor joins the serving thread,
        // which cannot finish while a handler still waits here. A test that failed early would
        // otherwise hang in teardown.
        m_Gate.Open();
        m_Server.reset();
        // Offline mode is static and would carry over into the next test.
        HttpClient::SetOffline(false);
        Log::SetConsole(true);
    }

    // The server's certificate is self-signed, so it passes verification when it is itself named
    // as the authority file.
    HttpClient::Settings Trusting() const {
        HttpClient::Settings settings;
        settings.caFile = s_Certificate->certFile;
        return settings;
    }

    /// One turn of a test's loop: waits on the sockets, a little at most, and collects what they brought.
    static void Turn(HttpClient& client) {
        client.Wait(20);
        client.Poll();
    }
    // Polls until the request is done, waiting on the sockets in between; never sleeps.
    static void Drive(HttpClient& client, const HttpRequest& request) {
        pv::test::StepUntil([&] { return request.IsDone(); }, [&] { Turn(client); }, 5000);
        // A failed fatal assertion returns from this helper alone; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(request.IsDone());
        // A request can be done before its callback has run, as it is after Abort, so one more
        // Poll delivers what is still waiting.
        client.Poll();
    }

    static TestCertificate* s_Certificate;
    std::unique_ptr<TestHttpsServer> m_Server;
    // Declared after the server and so destroyed before it, which is another reason why TearDown
    // ends the server explicitly while the gate still exists.
    Gate m_Gate;
};

TestCertificate* HttpClientThreaded::s_Certificate = nullptr;

TEST_F(HttpClientThreaded, GetDeliversStatusHeadersAndBodyFromPollOnly) {
    std::string seenHeader;
    m_Server->Routes().Get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
        // Written on a server thread; the test reads it after the reply has come back.
        seenHeader = request.get_header_value("X-Client-Tag");
        response.status = 202;
        response.set_header("Is-Encryption", "true");
        response.set_content("hello there", "text/plain");
    });
    m_Server->Start();

    HttpClient client(Trusting());
    int calls = 0;
    HttpRequestOptions options;
    options.url = m_Server->Url("/hello");
    // Two spellings of one name: the second Set replaces the value of the first, so the server is
    // expected to see "second".
    options.headers.Set("x-client-tag", "first");
    options.headers.Set("X-CLIENT-TAG", "second");
    auto request = client.Send(std::move(options), [&](HttpRequest&) { ++calls; });
    // A screen that waited on the request and closed before it ended.
    auto screen = std::make_shared<int>(0);
    // The callback is bound to a shared pointer that is dropped on the next line, so Bind must not
    // keep it alive. Were it still called, the count would end at 101 rather than 1.
    request->OnFinish(HttpRequest::FinishCallback::Bind(screen, [&](HttpRequest&) { calls += 100; }));
    screen.reset();
    // Sending alone must not call back; that is left to Poll.
    EXPECT_EQ(calls, 0);
    Drive(client, *request);

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request->Succeeded()) << request->ErrorText();
    EXPECT_EQ(request->Status(), 202);
    EXPECT_EQ(request->Text(), "hello there");
    // Asserted rather than expected, because the next line dereferences the result. The server
    // sent the name in other capitals, so this also checks that lookup ignores case.
    ASSERT_TRUE(request->ResponseHeaders().Find("is-encryption"));
    EXPECT_EQ(*request->ResponseHeaders().Find("is-encryption"), "true");
    EXPECT_EQ(seenHeader, "second");
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
}

TEST_F(HttpClientThreaded, MethodsSendTheirBodiesAndAnErrorStatusIsStillAResponse) {
    std::vector<std::string> seen;
    // One handler serves three methods and notes method and body. Each request is driven to its
    // end before the next is sent, so the order of the notes is fixed.
    auto record = [&](const httplib::Request& request, httplib::Response& response) {
        seen.push_back(request.method + " " + request.body);
        response.set_content("ok", "text/plain");
    };
    m_Server->Routes().Post("/api", record);
    m_Server->Routes().Put("/api", record);
    m_Server->Routes().Delete("/api", record);
    m_Server->Routes().Get("/missing",
                           [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    m_Server->Start();

    HttpClient client(Trusting());
    // Form fields keep the order they are given in and are percent-encoded: "1 & 2" goes out as
    // 1%20%26%202, with %20 rather than a plus for a space.
    auto post = client.Post(m_Server->Url("/api"), {{"os_type", "android"}, {"a", "1 & 2"}, {"group_id", "7"}});
    Drive(client, *post);
    HttpRequestOptions put;
    put.method = HttpMethod::Put;
    put.url = m_Server->Url("/api");
    put.body = {'r', 'a', 'w'};
    auto putRequest = client.Send(std::move(put));
    Drive(client, *putRequest);
    HttpRequestOptions remove;
    remove.method = HttpMethod::Delete;
    remove.url = m_Server->Url("/api");
    auto deleteRequest = client.Send(std::move(remove));
    Drive(client, *deleteRequest);
    auto missing = client.Get(m_Server->Url("/missing"));
    Drive(client, *missing);

    // The space after DELETE is the recorder's separator, followed by an empty body.
    EXPECT_EQ(seen, (std::vector<std::string>{"POST os_type=android&a=1%20%26%202&group_id=7", "PUT raw", "DELETE "}));
    // Success means that a response arrived. A caller that cares about 404 has to look at Status
    // as well.
    EXPECT_TRUE(missing->Succeeded());
    EXPECT_EQ(missing->Status(), 404);
}

TEST_F(HttpClientThreaded, ProgressGrowsWithoutContentLength) {
    m_Server->Routes().Get("/stream", [&](const httplib::Request&, httplib::Response& response) {
        // A chunked reply carries no Content-Length, so the client cannot know the total. The
        // first call, at offset 0, sends 4096 bytes and then waits at the gate; the second, at
        // offset 4096, sends as many again and ends the body at 8192.
        response.set_chunked_content_provider("application/octet-stream",
                                              [&](std::size_t offset, httplib::DataSink& sink) {
                                                  std::string block(4096, 'x');
                                                  sink.write(block.data(), block.size());
                                                  if (offset == 0) {
                                                      m_Gate.WaitOpen();
                                                      return true;
                                                  }
                                                  sink.done();
                                                  return true;
                                              });
    });
    m_Server->Start();

    HttpClient client(Trusting());
    auto request = client.Get(m_Server->Url("/stream"));
    pv::test::StepUntil([&] { return request->ReceivedBytes() > 0; }, [&] { Turn(client); }, 5000);
    // The first bytes are in and the gate is shut, so the request is certainly unfinished here:
    // progress has to lie strictly between 0 and 1 although no total is known.
    const float first = request->Progress();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    EXPECT_FALSE(request->IsDone());
    m_Gate.Open();
    // The second block may arrive in several pieces, so progress is compared around each turn: it
    // may stand still but must not fall back.
    pv::test::StepUntil([&] { return request->ReceivedBytes() > 4096 || request->IsDone(); },
                        [&] {
                            const float before = request->Progress();
                            Turn(client);
                            EXPECT_GE(request->Progress(), before);
                        },
                        5000);
    EXPECT_GT(request->ReceivedBytes(), 4096u);
    Drive(client, *request);
    EXPECT_EQ(request->Body().size(), 8192u);
}

TEST_F(HttpClientThreaded, AbortEndsAtOnceAndCallsBackInTheNextPoll) {
    m_Server->Routes().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        // Held at the gate, the reply cannot arrive before the abort, so the test does not depend
        // on timing.
        m_Gate.WaitOpen();
        response.set_content("late", "text/plain");
    });
    m_Server->Start();

    HttpClient client(Trusting());
    HttpError seen = HttpError::None;
    auto request = client.Get(m_Server->Url("/slow"), [&](HttpRequest& done) { seen = done.Error(); });
    client.Poll();
    // Abort changes the state at once but leaves the callback to the next Poll, so the code that
    // aborts is not called back from inside its own call.
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), HttpError::Aborted);
    EXPECT_EQ(seen, HttpError::None);
    client.Poll();
    EXPECT_EQ(seen, HttpError::Aborted);
    // The aborted transfer no longer counts as active, even though the server's handler is still
    // waiting at the gate.
    EXPECT_EQ(client.ActiveCount(), 0u);
}

// A screen that asks for something and shows it when it comes: by a method, by a lambda bound to it and from a
// routine that waits for the reply. Each of them reaches the screen's own memory.
class WaitingScreen : public Component {
public:
    // Registers three ways of hearing about the same reply, each adding one to the counter: a
    // screen that stayed alive would bring it to 3. The counter belongs to the test and outlives
    // the screen, so it can still be read after the screen's memory is freed.
    void Ask(HttpClient& client, const std::string& url, int& shown) {
        m_Shown = &shown;
        m_Request = client.Get(url, HttpRequest::FinishCallback(this, &WaitingScreen::Show));
        m_Request->OnFinish(HttpRequest::FinishCallback::Bind(this, [this](HttpRequest& done) { Show(done); }));
        StartRoutine(AwaitReply());
    }

private:
    void Show(HttpRequest&) { ++*m_Shown; }
    Routine AwaitReply() {
        // The condition captures the request itself and not the screen, so asking it does not
        // touch the screen's memory. The line after the wait does, so the routine must not go on
        // once the screen is gone.
        co_await Until([request = m_Request] { return request->IsDone(); });
        ++*m_Shown;
    }

    int* m_Shown = nullptr;
    std::shared_ptr<HttpRequest> m_Request;
};

TEST_F(HttpClientThreaded, AnObjectDestroyedWhileItsDownloadWaitsIsNotCalledBack) {
    m_Server->Routes().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        m_Gate.WaitOpen();
        response.set_content("late", "text/plain");
    });
    m_Server->Start();
    HttpClient client(Trusting());
    // Done before the first object is made and again at the end, so that this test neither takes
    // over scene state nor leaves any behind.
    Singletons::Shutdown();
    // Both ways of destroying are tried: Destroy takes effect at the end of the frame,
    // DestroyImmediate at once.
    for (const bool deferred : {false, true}) {
        int shown = 0;
        Object* screen = Object::Create("Screen");
        screen->AddComponent<WaitingScreen>()->Ask(client, m_Server->Url("/slow"), shown);
        int shownByOthers = 0;
        // A request without an owner, held at the same gate. Its callback must run, which shows
        // that replies are delivered in this pass and that a count of zero for the screen means
        // something.
        auto other = client.Get(m_Server->Url("/slow"), [&](HttpRequest&) { ++shownByOthers; });
        client.Poll();
        // Gives the screen's routine a frame to reach its wait before the screen is destroyed.
        FrameLoop::Step(1.0f / 60, false);
        if (deferred)
            Destroy(screen);
        else
            DestroyImmediate(screen);
        // The frame that destroys it also frees its memory.
        FrameLoop::Step(1.0f / 60, false);
        client.Poll();
        EXPECT_EQ(client.ActiveCount(), 2u) << "the transfer itself goes on";

        m_Gate.Open();
        Drive(client, *other);
        // The other request being done does not mean that the screen's transfer is, so both are
        // waited for. The frame stepped afterwards would let the routine go on if it were still
        // there.
        pv::test::StepUntil([&] { return client.ActiveCount() == 0; }, [&] { Turn(client); }, 100);
        FrameLoop::Step(1.0f / 60, false);
        EXPECT_EQ(client.ActiveCount(), 0u);
        EXPECT_EQ(shownByOthers, 1);
        EXPECT_EQ(shown, 0) << (deferred ? "destroyed at the end of the frame" : "destroyed at once");
        // Shut again so that the handlers of the second pass wait as those of the first did.
        m_Gate.Close();
    }
    Singletons::Shutdown();
}

TEST_F(HttpClientThreaded, OfflineFailsEveryNetworkRequestButNotTheGamesOwnFiles) {
    m_Server->Start();
    auto folder = std::filesystem::path(s_Certificate->folder) / "packed";
    std::filesystem::create_directories(folder / "ImagePic");
    std::ofstream(folder / "ImagePic" / "p1.bytes") << "thumb";

    HttpClient::Settings settings = Trusting();
    settings.assetFolder = folder.string();
    HttpClient client(settings);
    HttpClient::SetOffline(true);
    auto remote = client.Get(m_Server->Url("/anything"));
    // What follows "!/assets/" is looked up in the asset folder, so ImagePic/p1.bytes is found
    // there, although the test makes no such package.
    auto local = client.Get("jar:file:///data/app/base.apk!/assets/ImagePic/p1.bytes");
    // Fails only if both requests were finished inside their Get calls; one of them being done
    // already is allowed.
    EXPECT_FALSE(remote->IsDone() && local->IsDone() && local->Succeeded());
    Drive(client, *remote);
    Drive(client, *local);

    EXPECT_EQ(remote->Error(), HttpError::Offline);
    EXPECT_EQ(remote->ErrorText(), "No Internet Connection");
    EXPECT_TRUE(local->Succeeded());
    EXPECT_EQ(local->Text(), "thumb");
}

TEST_F(HttpClientThreaded, LocalUrlsReadFilesAndStayInsideTheAssetFolder) {
    auto folder = std::filesystem::path(s_Certificate->folder) / "assets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a b.txt") << "spaced";
    // This file really exists beside the asset folder, so a path that climbs to it would find
    // something. The BadUrl expected below therefore comes from the refusal and not from a missing
    // file.
    std::ofstream(std::filesystem::path(s_Certificate->folder) / "outside.txt") << "secret";

    const auto data = std::filesystem::path(s_Certificate->folder) / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "InnerVideo.mp4") << "video";

    HttpClient::Settings settings = Trusting();
    settings.assetFolder = folder.string();
    // Given with a slash at the end, so the folder check has to cope with that form too.
    settings.localFolders = {data.string() + "/"};
    HttpClient client(settings);
    struct Case {
        std::string url;
        HttpError error;
        std::string text;
    };
    // The %20 is decoded before the lookup, so both URL forms find "a b.txt". A path that leads
    // out of the permitted folders gives BadUrl even where the file exists, while a name inside
    // them that matches nothing gives File. The text stays empty after a failure.
    const Case cases[] = {
        {"file://" + (folder / "a%20b.txt").string(), HttpError::None, "spaced"},
        {"jar:file:///x.apk!/assets/a%20b.txt", HttpError::None, "spaced"},
        {"jar:file:///x.apk!/assets/../outside.txt", HttpError::BadUrl, ""},
        {"jar:file:///x.apk!/assets/none.txt", HttpError::File, ""},
        {"file://" + (data / "InnerVideo.mp4").string(), HttpError::None, "video"},
        {"file://" + (data / ".." / "outside.txt").string(), HttpError::BadUrl, ""},
        {"file://" + (std::filesystem::path(s_Certificate->folder) / "outside.txt").string(), HttpError::BadUrl, ""},
        {"file://" + (folder / "missing.txt").string(), HttpError::File, ""},
        {"ftp://127.0.0.1/file", HttpError::BadUrl, ""},
    };
    for (const Case& c : cases) {
        auto request = client.Get(c.url);
        Drive(client, *request);
        EXPECT_EQ(request->Error(), c.error) << c.url << ": " << request->ErrorText();
        EXPECT_EQ(request->Text(), c.text) << c.url;
    }
}

TEST_F(HttpClientThreaded, CertificatesAreVerifiedAndRedirectsStayOnHttp) {
    m_Server->Routes().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fine", "text/plain");
    });
    m_Server->Routes().Get("/to-ok",
                           [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/ok"); });
    m_Server->Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        // Sends the client from HTTP to a local file, a step it must refuse although it does read
        // file URLs that the game itself asks for.
        response.set_redirect("file:///etc/hostname");
    });
    m_Server->Start();

    // Default settings do not name the test's certificate, so the connection fails while it is
    // being set up and ends as a Network error without a response.
    HttpClient untrusting(HttpClient::Settings{});
    auto unverified = untrusting.Get(m_Server->Url("/ok"));
    Drive(untrusting, *unverified);
    EXPECT_EQ(unverified->Error(), HttpError::Network);

    HttpClient client(Trusting());
    auto followed = client.Get(m_Server->Url("/to-ok"));
    Drive(client, *followed);
    EXPECT_EQ(followed->Text(), "fine");
    auto toFile = client.Get(m_Server->Url("/to-file"));
    Drive(client, *toFile);
    EXPECT_EQ(toFile->Error(), HttpError::Network);
    // No byte of the local file may show up in the body.
    EXPECT_TRUE(toFile->Body().empty());
}

TEST_F(HttpClientThreaded, BodiesBeyondTheCapFail) {
    const std::string big(5000, 'b');
    m_Server->Routes().Get("/sized", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(big, "application/octet-stream");
    });
    m_Server->Routes().Get("/chunked", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [&](std::size_t offset, httplib::DataSink& sink) {
                                                  // Called again for each block: offsets 0 to 4000
                                                  // send 1000 bytes apiece, and the call at offset
                                                  // 5000 ends the body. The size is not announced, so
                                                  // the client can notice the excess only while bytes
                                                  // arrive, with the fifth block.
                                                  if (offset >= big.size()) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  sink.write(big.data(), 1000);
                                                  return true;
                                              });
    });
    m_Server->Start();

    HttpClient::Settings settings = Trusting();
    // The body of 5000 bytes is over this limit whether its length is announced or not.
    settings.maxBodyBytes = 4000;
    HttpClient client(settings);
    for (const char* path : {"/sized", "/chunked"}) {
        auto request = client.Get(m_Server->Url(path));
        Drive(client, *request);
        EXPECT_EQ(request->Error(), HttpError::TooLarge) << path;
        // What had arrived before the limit was passed is not handed out as a partial body.
        EXPECT_TRUE(request->Body().empty()) << path;
    }
}

TEST_F(HttpClientThreaded, ConnectionsAreReusedAndLoopbackSkipsTheProxy) {
    // A connection keeps its client port for as long as it lives, so a single entry after three
    // requests means that they shared one connection.
    std::set<int> ports;
    std::mutex mutex;
    m_Server->Routes().Get("/port", [&](const httplib::Request& request, httplib::Response& response) {
        // Handlers can run on different server threads, so the set is guarded.
        std::lock_guard lock(mutex);
        ports.insert(request.remote_port);
        response.set_content("p", "text/plain");
    });
    m_Server->Start();

    // A proxy that does not exist: a request sent through it would fail.
    setenv("https_proxy", "http://127.0.0.1:9", 1);
    // Made after the variable is set, so the client has every chance to pick up the proxy; the
    // requests succeed only if loopback goes round it.
    HttpClient client(Trusting());
    for (int i = 0; i < 3; ++i) {
        auto request = client.Get(m_Server->Url("/port"));
        Drive(client, *request);
        EXPECT_TRUE(request->Succeeded()) << request->ErrorText();
    }
    // The environment belongs to the whole process, and later tests would inherit the dead proxy.
    unsetenv("https_proxy");
    EXPECT_EQ(ports.size(), 1u);
}

TEST(HttpHeaders, NamesAreCaseBlindAndOrderIsKept) {
    HttpHeaders headers;
    headers.Set("Content-Type", "a");
    headers.Set("X-One", "1");
    // Setting a name again in other capitals removes the old entry and puts the new one at the
    // end, which is why X-One comes first afterwards.
    headers.Set("content-type", "b");
    ASSERT_TRUE(headers.Find("CONTENT-TYPE"));
    EXPECT_EQ(*headers.Find("CONTENT-TYPE"), "b");
    EXPECT_EQ(headers.Entries().front().first, "X-One");
    EXPECT_FALSE(headers.Contains("X-Two"));
}

} // namespace
} // namespace engine
