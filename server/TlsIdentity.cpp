#include "server/TlsIdentity.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/core/Log.h"

namespace server {
namespace {

template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

std::string BioText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

bool AddExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

bool IsIpAddress(std::string_view host) {
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

} // namespace

std::optional<TlsIdentity> MakeSelfSignedIdentity(std::string_view host, int days) {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate) {
        engine::Log::Error("cannot make a key for the server certificate");
        return {};
    }
    X509* cert = certificate.get();
    constexpr long kSecondsPerDay = 24 * 60 * 60;
    std::string names = "DNS:localhost,IP:127.0.0.1";
    if (!host.empty() && host != "localhost" && host != "127.0.0.1") {
        names += fmt::format(",{}:{}", IsIpAddress(host) ? "IP" : "DNS", host);
    }
    // A random serial, so that a client never confuses two certificates made on one day.
    Owned<BIGNUM, BN_free> serial(BN_new());
    bool made = serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) != nullptr &&
                X509_set_version(cert, 2) == 1 && X509_gmtime_adj(X509_getm_notBefore(cert), -kSecondsPerDay) &&
                X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(days) * kSecondsPerDay) &&
                X509_set_pubkey(cert, key.get()) == 1;
    X509_NAME* name = X509_get_subject_name(cert);
    made = made &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>("Prismvale content server"), -1, -1,
                                      0) == 1 &&
           X509_set_issuer_name(cert, name) == 1 && AddExtension(cert, NID_subject_alt_name, names) &&
           AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
           AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
           AddExtension(cert, NID_ext_key_usage, "serverAuth") && X509_sign(cert, key.get(), EVP_sha256()) > 0;
    Owned<BIO, BIO_free_all> certificateText(BIO_new(BIO_s_mem()));
    Owned<BIO, BIO_free_all> keyText(BIO_new(BIO_s_mem()));
    made = made && certificateText && keyText && PEM_write_bio_X509(certificateText.get(), cert) == 1 &&
           PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (!made) {
        engine::Log::Error("cannot make the server certificate");
        return {};
    }
    return TlsIdentity{BioText(certificateText.get()), BioText(keyText.get())};
}

} // namespace server
