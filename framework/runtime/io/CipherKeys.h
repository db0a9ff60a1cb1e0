#pragma once

#include <string>

namespace pv {

/// The keys of the game's ciphers. They are settings, not constants: the app sets them once at start-up, before any
/// thread that enciphers starts; readers get a copy and may run on any thread.
struct CipherKeys {
    /// The server-reply key shared with the API server: sixteen ASCII characters. Empty until configured, and then
    /// every server-reply cipher call fails.
    std::string kDefualtServerAESKey;
    /// The string-cipher key of deep-link parameters.
    std::string ConfigKey = "Lm4Tv9Kw~Hb2Rx8";

    static CipherKeys Get();
    static void Set(CipherKeys keys);
};

} // namespace pv
