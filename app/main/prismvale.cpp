// The game in a window: flags, then the start-up, then frames until the window closes or a signal arrives.

#include <cstdio>

#include "app/App.h"
#include "engine/host/Host.h"

int main(int argc, char** argv) {
    pv::AppSettings settings;
    const pv::FlagsOutcome flags = pv::ParseFlags(argc, argv, pv::FlagSet::Game, settings);
    if (flags.exitCode) {
        std::fputs(flags.message.c_str(), *flags.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', *flags.exitCode == 0 ? stdout : stderr);
        return *flags.exitCode;
    }
    pv::App app(std::move(settings), {});
    std::string error;
    if (!app.Start(error)) {
        std::fprintf(stderr, "prismvale: %s\n", error.c_str());
        // Started from the desktop's menu there is no terminal to read the line above.
        engine::ShowErrorBox("Prismvale cannot start", error);
        return 1;
    }
    app.Boot();
    return app.Run();
}
