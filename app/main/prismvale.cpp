// The game in a window: flags, then the start-up, then frames until the window closes or a signal arrives.

#include <cstdio>

#include "app/App.h"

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
        return 1;
    }
    app.Boot();
    return app.Run();
}
