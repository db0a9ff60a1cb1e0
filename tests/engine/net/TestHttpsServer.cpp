/*
 * Makes a short-lived self-signed certificate with OpenSSL and runs an HTTPS server with it on a
 * free loopback port. Make leaves its files in a new temporary folder that the caller has to
 * remove. The server binds in its constructor and serves from Start on, so the port and its URLs
 * are known before the first request can be answered.
 */
#include "tests/engine/net/TestHttpsServer.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace engine::testing {
namespace {

void WritePem(const std::string& path, auto write) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || !write(file)) throw std::runtime_error("cannot write " + path);
    std::fclose(file);
}

} // namespace

TestCertificate TestCertificate::Make() {
    TestCertificate made;
    std::string pattern = (std::filesystem::temp_directory_path() / "pv-cert-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    made.folder = mkdtemp(pattern.data());
    made.certFile = made.folder + "/cert.pem";
    made.keyFile = made.folder + "/key.pem";

    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    // Versions count from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day ahead, so a small clock difference does not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same, which makes it self-signed. The name belongs to the
    // certificate and is not freed separately.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // Clients connect by address, so the address must be among the alternative names; CA:TRUE lets
    // the certificate act as its own authority.
    for (auto [id, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                             std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        // The certificate takes a copy, so the extension is freed here.
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signed last, because the signature covers the fields set above.
    X509_sign(cert, key, EVP_sha256());
    WritePem(made.keyFile, [&](std::FILE* file) {
        return PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    WritePem(made.certFile, [&](std::FILE* file) { return PEM_write_X509(file, cert) == 1; });
    X509_free(cert);
    EVP_PKEY_free(key);
    return made;
}

TestHttpsServer::TestHttpsServer(const TestCertificate& certificate)
    : m_Server(std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(), certificate.keyFile.c_str())) {
    m_Port = m_Server->bind_to_any_port("127.0.0.1");
}

void TestHttpsServer::Start() {
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // Stopping a server that has not begun to listen would leave its thread listening for ever.
    while (!m_Server->is_running())
        std::this_thread::yield();
}

TestHttpsServer::~TestHttpsServer() {
    // Stopping makes the listening call return, so the join can end. Without Start there is no
    // thread to join.
    m_Server->stop();
    if (m_Thread.joinable()) m_Thread.join();
}

std::string TestHttpsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_Port) + path;
}

} // namespace engine::testing
