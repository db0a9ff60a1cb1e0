// The content server on its own: serves a packed content folder over HTTPS until SIGINT, SIGTERM or SIGHUP.

#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "server/ContentServer.h"
#include "server/Files.h"
#include "server/HostileTap.h"
#include "server/TlsIdentity.h"

namespace {

constexpr int kDefaultPort = 8443;
constexpr int kCertificateDays = 365;

constexpr std::string_view kFooter = R"(
Each request is logged to standard output in one line of the common log format, followed by the milliseconds it
took. GET /health answers "ok" while the catalogue is loaded.)";

struct Flags {
    server::ServerOptions options;
    std::optional<server::HostileMode> hostile;
    std::string certFile = "prismvale-server-cert.pem";
    std::string keyFile = "prismvale-server-key.pem";
    /// The certificate's name, when one is made.
    std::string name;
    bool quiet = false;
};

bool IsLoopback(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.starts_with("127.");
}

// Zero to go on, else the exit code after the message has been written.
std::optional<int> ParseFlags(int argc, char** argv, Flags& flags) {
    CLI::App app("Serves a packed Prismvale content folder, the API and the static files, over HTTPS.",
                 "prismvale-server");
    app.footer(std::string(kFooter));
    app.set_version_flag("--version", fmt::format("prismvale-server {}", PRISMVALE_VERSION));
    std::string folder, address = fmt::format("127.0.0.1:{}", kDefaultPort), hostile;
    app.add_option("--folder", folder, "The packed content folder")->required()->type_name("DIR");
    app.add_option("--address", address, "Where to listen; loopback unless told otherwise (0.0.0.0:8443 for all)")
        ->capture_default_str()
        ->type_name("HOST:PORT");
    app.add_option("--host", flags.name,
                   "The name that other machines reach this server by, written into the certificate made when "
                   "--cert and --key do not exist; default the listening address")
        ->type_name("NAME");
    app.add_option("--cert", flags.certFile, "PEM certificate (a chain, leaf first)")
        ->capture_default_str()
        ->type_name("FILE");
    app.add_option("--key", flags.keyFile,
                   "PEM private key of the certificate; when neither file exists both are made, self-signed, the "
                   "key readable by its owner alone")
        ->capture_default_str()
        ->type_name("FILE");
    app.add_option("--server-key", flags.options.serverKey, "16 characters: encipher API replies with this key")
        ->type_name("KEY");
    app.add_option("--request-key", flags.options.requestKey, "The key that \"group\" requests must send")
        ->capture_default_str()
        ->type_name("KEY");
    app.add_flag("--quiet", flags.quiet, "Logs no requests, only warnings and errors");
    app.add_option("--hostile-test-mode", hostile,
                   "For the game's tests only: answer as a broken or malicious server would (path-names, huge, cut, "
                   "nested, undecipherable, wrong-md5, zip-bomb, image-bomb, untrusted-certificate, file-redirect, "
                   "trickle: a byte a second, never-closes: headers, then nothing); loopback addresses only")
        ->group("Testing")
        ->type_name("MODE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& success) {
        return app.exit(success); // --help and --version, on standard output
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    }

    flags.options.folder = folder;
    const auto colon = address.rfind(':');
    const auto port = colon == std::string::npos ? std::nullopt : engine::ParseInt(address.substr(colon + 1));
    flags.options.host = address.substr(0, colon);
    if (flags.options.host.empty() || !port || *port < 1 || *port > 65535) {
        std::fprintf(stderr, "prismvale-server: --address: \"%s\" is not HOST:PORT\n", address.c_str());
        return 2;
    }
    flags.options.port = *port;
    if (flags.name.empty()) flags.name = flags.options.host;
    if (!hostile.empty()) {
        flags.hostile = server::HostileModeFromName(hostile);
        if (!flags.hostile) {
            std::fprintf(stderr, "prismvale-server: --hostile-test-mode: no mode \"%s\"\n", hostile.c_str());
            return 2;
        }
        if (!IsLoopback(flags.options.host)) {
            std::fprintf(stderr, "prismvale-server: --hostile-test-mode serves loopback addresses only\n");
            return 2;
        }
    }
    return std::nullopt;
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
        auto made = server::MakeSelfSignedIdentity(flags.name, kCertificateDays);
        if (!made || !server::WritePrivateFile(flags.keyFile, made->privateKeyPem) ||
            !server::WriteTextFile(flags.certFile, made->certificatePem)) {
            return false;
        }
        engine::Log::Warning("made a self-signed certificate {} for {}; the game trusts it with --ca-file",
                             flags.certFile, flags.name);
        certificate = made->certificatePem;
        key = made->privateKeyPem;
    }
    if (!certificate || !key) {
        engine::Log::Error("cannot read {} and {}", flags.certFile, flags.keyFile);
        return false;
    }
    struct stat status{};
    if (::stat(flags.keyFile.c_str(), &status) == 0 && (status.st_mode & 077) != 0)
        engine::Log::Warning("{} can be read by other users; chmod 600 it", flags.keyFile);
    flags.options.certificatePem = std::move(*certificate);
    flags.options.privateKeyPem = std::move(*key);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Flags flags;
    if (auto exit = ParseFlags(argc, argv, flags)) return *exit;
    if (!LoadIdentity(flags)) return 1;
    if (!flags.quiet) {
        // Lines from several workers must not interleave, and each reaches a pipe or journal at once.
        auto lock = std::make_shared<std::mutex>();
        flags.options.requestLog = [lock](const std::string& line) {
            std::scoped_lock guard(*lock);
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
    }

    // The signals are taken by sigwait below, so they are blocked before any thread starts. A closed terminal
    // (SIGHUP) stops the server as SIGTERM does.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::ContentServer contentServer(flags.options);
    if (flags.hostile)
        contentServer.SetTap(std::make_shared<server::HostileTap>(*flags.hostile, flags.options.serverKey));
    if (!contentServer.Start()) return 1;
    engine::Log::Warning(
        "serving {} on https://{}:{}{}", flags.options.folder.string(), flags.name, contentServer.Port(),
        flags.hostile ? fmt::format(" as a hostile server ({})", server::HostileModeName(*flags.hostile)) : "");
    int signal = 0;
    sigwait(&stopSignals, &signal);
    contentServer.Stop();
    return 0;
}
