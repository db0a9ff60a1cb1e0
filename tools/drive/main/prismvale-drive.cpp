// The game with no window and a stepped clock, played by commands on standard input (see tools/drive/README.md).

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/App.h"
#include "tools/drive/Driver.h"

int main(int argc, char** argv) {
    pv::AppSettings settings;
    const pv::FlagsOutcome flags = pv::ParseFlags(argc, argv, pv::FlagSet::Driver, settings);
    if (flags.exitCode) {
        std::fputs(flags.message.c_str(), *flags.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', *flags.exitCode == 0 ? stdout : stderr);
        return *flags.exitCode;
    }
    if (settings.dataDir.empty()) settings.dataDir = pv::DefaultDataDir();
    if (settings.albumDir.empty()) settings.albumDir = settings.dataDir + "/album";
    // No window: a real GL context on no display.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The software rasteriser starts a thread per core unless told otherwise; scripts and tests often run several
    // drivers side by side, and a headless frame gains little from more than two.
    ::setenv("LP_NUM_THREADS", "2", 0);

    pv::App app(std::move(settings), {.hidden = true});
    std::string error;
    if (!app.Start(error)) {
        std::fprintf(stderr, "prismvale-drive: %s\n", error.c_str());
        return 1;
    }
    app.Boot();
    tools::Driver driver(app.Host());
    std::ios::sync_with_stdio(false);
    for (std::string line; !driver.Finished() && std::getline(std::cin, line);) {
        const std::string answer = driver.Execute(line) + "\n";
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
    if (!driver.Finished()) driver.Execute("quit");
    return 0;
}
