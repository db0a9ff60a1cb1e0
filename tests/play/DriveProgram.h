#pragma once

// The driver program beside the play tests, spawned and spoken to as a player's script would speak to it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "tests/support/DriveProcess.h"
#include "tests/support/Stepping.h"

namespace pv::test {

namespace fs = std::filesystem;
using engine::Json;

/// One run of the driver program beside this test, as a player's script would speak to it.
class Drive : public DriveProcess {
public:
    /// Offline unless `network` names the flags of a server to use.
    Drive(const fs::path& dataDir, const std::string& size, std::vector<std::string> network = {"--offline"})
        : DriveProcess(Flags(dataDir, size, std::move(network)), {.answerWait = std::chrono::seconds(600)}) {}
    /// Closes the game as its window would, unless the test has ended it already; a driver that cannot be asked is
    /// killed, so that a failure here never ends the whole test program.
    ~Drive() override {
        try {
            Quit();
        } catch (...) {
            Kill();
        }
    }

    /// The active UI node whose path ends with `suffix`, or null.
    Json Node(const std::string& suffix) {
        const Json tree = Do("tree");
        for (const Json& node : tree["nodes"]) {
            const std::string path = node.value("path", "");
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return node;
        }
        return nullptr;
    }
    /// Whether an active UI node shows exactly this text.
    bool ShowsText(const std::string& text) {
        const Json tree = Do("tree");
        for (const Json& node : tree["nodes"])
            if (node.value("text", "") == text) return true;
        return false;
    }
    int Painted() { return Do("state")["painted"].get<int>(); }
    int Rooms() { return Do("state")["rooms"].get<int>(); }

    /// Paints rooms not yet painted until `count` more are. The first colour chosen zooms in on its rooms, so after
    /// the first room the view goes back to the whole picture.
    void PaintRooms(int count) {
        std::vector<int> open;
        const Json rooms = Do("rooms");
        for (const Json& room : rooms["rooms"])
            if (room["painted"] == false) open.push_back(room["id"].get<int>());
        if (open.empty() || count <= 0) return;
        const int before = Painted();
        Do(fmt::format("paint {}", open.front()));
        Do("step 60");
        Try("tap Reset"); // only there when the view has moved
        Do("step 60");
        for (std::size_t i = 1; i < open.size() && Painted() - before < count; ++i)
            Do(fmt::format("paint {}", open[i]));
    }
    /// From the home window into the open picture, past its loading screen.
    void Open(const std::string& picture) {
        Do("open " + picture);
        EXPECT_TRUE(Shown("Panel_Loading"));
        Do("wait Panel_PaintView 30");
        Do("gone Panel_Loading 10");
        Do("step 90");
    }

    /// From the home window, a finished picture's detail window asks for its video to be saved.
    void SaveVideoFromDetail(const std::string& picture) {
        Do("open " + picture);
        Do("wait Panel_PaintDetail 10");
        // The save button shows once the time-lapse has ended; a tap on the picture ends it.
        StepUntil([this] { return Try("tap Panel_PaintDetail.btn_save")["ok"] == true; },
                  [this] {
                      Do("step 20");
                      Try("tap DetailPicturePanel.btn");
                  },
                  30);
        Do("wait Panel_ShareAndSaveView 5");
        Do("step 40");
        Do("tap Panel_ShareAndSaveView.btn_video");
    }

private:
    static std::vector<std::string> Flags(const fs::path& dataDir, const std::string& size,
                                          std::vector<std::string> network) {
        std::vector<std::string> flags = {"--data-dir", dataDir.string(), "--size", size, "--seed", "5"};
        flags.insert(flags.end(), network.begin(), network.end());
        return flags;
    }
};

/// The content this build packed beside the program under test: the built-in pictures and the content server's.
inline fs::path PackedShare() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "prismvale";
}

/// A screenshot into `folder`, also copied to the folder PRISMVALE_SHOTS names when it is set.
inline void KeepShot(Drive& game, const fs::path& folder, const std::string& name) {
    const fs::path file = folder / (name + ".png");
    game.Do("shot " + file.string());
    if (const char* shots = std::getenv("PRISMVALE_SHOTS"))
        fs::copy_file(file, fs::path(shots) / file.filename(), fs::copy_options::overwrite_existing);
}

/// The events of the phone's analytics record under `dataDir`, oldest first (its rotated part before the current
/// one); with a name, only the events of that name.
inline std::vector<Json> SentEvents(const fs::path& dataDir, const std::string& name = "") {
    std::vector<Json> events;
    for (const char* part : {"analytics.1.jsonl", "analytics.jsonl"}) {
        std::ifstream file(dataDir / "device" / part);
        for (std::string line; std::getline(file, line);)
            if (auto event = engine::ParseJson(line); event && (name.empty() || event->value("event", "") == name))
                events.push_back(std::move(*event));
    }
    return events;
}

} // namespace pv::test
