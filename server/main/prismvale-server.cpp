// The content server on its own: serves a packed content folder over HTTPS until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "server/ContentServer.h"
#include "server/Files.h"
#include "server/HostileTap.h"
#include "server/TlsIdentity.h"

namespace {

constexpr std::string_view kUsage = R"(usage: prismvale-server --folder DIR [options]
  --folder DIR         the packed content folder
  --address HOST:PORT  where to listen (default 127.0.0.1:8443; loopback unless told otherwise)
  --cert FILE          PEM certificate (chain, leaf first); made self-signed when neither it nor --key exists
  --key FILE           PEM private key of the certificate
  --server-key KEY     16 characters: encipher API replies with this key
  --request-key KEY    the key that "group" requests must send (default pv24)
  --hostile MODE       answer as a broken or malicious server would: path-names, huge, cut, nested,
                       undecipherable, wrong-md5, zip-bomb, image-bomb, untrusted-certificate (a new certificate
                       that no client trusts, whatever --cert says), file-redirect, trickle (a byte a second) or
                       never-closes (headers, then nothing)
)";

struct Flags {
    server::ServerOptions options;
    std::optional<server::HostileMode> hostile;
    std::string certFile = "prismvale-server-cert.pem";
    std::string keyFile = "prismvale-server-key.pem";
};

bool ParseFlags(int argc, char** argv, Flags& flags) {
    flags.options.port = 8443;
    bool folder = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        if (name == "--help" || name == "-h" || i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (name == "--folder") {
            flags.options.folder = value;
            folder = true;
        } else if (name == "--address") {
            auto colon = value.rfind(':');
            flags.options.host = value.substr(0, colon);
            if (colon != std::string::npos) flags.options.port = std::atoi(value.c_str() + colon + 1);
            if (flags.options.host.empty() || flags.options.port <= 0 || flags.options.port > 65535) return false;
        } else if (name == "--cert") {
            flags.certFile = value;
        } else if (name == "--key") {
            flags.keyFile = value;
        } else if (name == "--server-key") {
            flags.options.serverKey = value;
        } else if (name == "--request-key") {
            flags.options.requestKey = value;
        } else if (name == "--hostile") {
            flags.hostile = server::HostileModeFromName(value);
            if (!flags.hostile) return false;
        } else {
            return false;
        }
    }
    return folder;
}

bool LoadIdentity(Flags& flags) {
    if (flags.hostile == server::HostileMode::UntrustedCertificate) {
        auto stranger = server::MakeSelfSignedIdentity(flags.options.host, 1);
        if (!stranger) return false;
        flags.options.certificatePem = std::move(stranger->certificatePem);
        flags.options.privateKeyPem = std::move(stranger->privateKeyPem);
        return true;
    }
    auto certificate = server::ReadTextFile(flags.certFile);
    auto key = server::ReadTextFile(flags.keyFile);
    if (!certificate && !key) {
        auto made = server::MakeSelfSignedIdentity(flags.options.host, 365);
        if (!made || !server::WriteTextFile(flags.certFile, made->certificatePem) ||
            !server::WriteTextFile(flags.keyFile, made->privateKeyPem)) {
            return false;
        }
        engine::Log::Warning("made a self-signed certificate {} for {}; the game trusts it with --ca-file",
                             flags.certFile, flags.options.host);
        certificate = made->certificatePem;
        key = made->privateKeyPem;
    }
    if (!certificate || !key) {
        engine::Log::Error("cannot read {} and {}", flags.certFile, flags.keyFile);
        return false;
    }
    flags.options.certificatePem = std::move(*certificate);
    flags.options.privateKeyPem = std::move(*key);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Flags flags;
    if (!ParseFlags(argc, argv, flags)) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        return 2;
    }
    if (!LoadIdentity(flags)) return 1;

    // The signals are taken by sigwait below, so they are blocked before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::ContentServer contentServer(flags.options);
    if (flags.hostile)
        contentServer.SetTap(std::make_shared<server::HostileTap>(*flags.hostile, flags.options.serverKey));
    if (!contentServer.Start()) return 1;
    engine::Log::Warning(
        "serving {} on https://{}:{}{}", flags.options.folder.string(), flags.options.host, contentServer.Port(),
        flags.hostile ? fmt::format(" as a hostile server ({})", server::HostileModeName(*flags.hostile)) : "");
    int signal = 0;
    sigwait(&stopSignals, &signal);
    contentServer.Stop();
    return 0;
}
