#pragma once

#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

namespace engine::testing {

/// A self-signed certificate for 127.0.0.1 and localhost, written as PEM files into a fresh folder.
struct TestCertificate {
    std::string folder;
    std::string certFile;
    std::string keyFile;

    static TestCertificate Make();
};

/// An HTTPS server on a free loopback port, serving on its own thread from construction to destruction.
class TestHttpsServer {
public:
    explicit TestHttpsServer(const TestCertificate& certificate);
    ~TestHttpsServer();

    httplib::Server& Routes() { return *m_Server; }
    /// Starts serving; add the routes first.
    void Start();
    std::string Url(const std::string& path) const;
    int Port() const { return m_Port; }

private:
    std::unique_ptr<httplib::SSLServer> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
};

} // namespace engine::testing
