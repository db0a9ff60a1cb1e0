#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

/// A certificate and its private key, as PEM texts.
struct TlsIdentity {
    std::string certificatePem;
    std::string privateKeyPem;
};

/// A fresh self-signed certificate for "localhost", 127.0.0.1 and `host`, on a new P-256 key, valid from a day
/// ago for `days` days. A client that trusts exactly this certificate can reach the server that uses it. None, with
/// an error line, if the ciphers library fails.
std::optional<TlsIdentity> MakeSelfSignedIdentity(std::string_view host = "localhost", int days = 30);

} // namespace server
