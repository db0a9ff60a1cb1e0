// Save files as a crash, a full disk or an editor may have left them. The first line names the file inside the data
// folder (each data proxy's record, the preferences or a picture's step file; a line that names none picks one by
// its length), the rest is its content; the game then loads its data as at start-up. Whatever the bytes, every proxy
// ends its passes with a record (the file's or a fresh one), and nothing crashes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Singletons.h"
#include "engine/host/Preferences.h"
#include "engine/scene/FrameLoop.h"
#include "framework/runtime/data/DataProxy.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/TimeManager.h"
#include "game/core/storage/FileHelper.h"
#include "game/core/storage/GamePathDefine.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPicture = "fox_meadow";

/// A fresh data folder with every folder the game makes at start.
fs::path FreshDataFolder() {
    static const fs::path root = fs::temp_directory_path() / ("prismvale-fuzz-saves-" + std::to_string(::getpid()));
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root, error);
    pv::AppPathDefine::SetPersistentDataPath(root.string());
    for (const std::string& folder : pv::GamePathDefine::AllFolderPaths())
        fs::create_directories(folder, error);
    return root;
}

/// Every proxy's passes, frame by frame, as the boot runs them; false when one never ends.
bool RunPasses() {
    pv::DataManager& data = pv::DataManager::Instance();
    for (auto pass : {&pv::DataManager::LoadData, &pv::DataManager::DecodeData, &pv::DataManager::ParseData}) {
        engine::RoutineHandle running = engine::Routines::Start((data.*pass)());
        for (int frame = 0; frame < 600 && running.IsRunning(); ++frame)
            engine::FrameLoop::Step(1.0f / 60);
        if (running.IsRunning()) return false;
    }
    return true;
}

/// The files the game reads its saved state from, in the data folder: each proxy's record, then the preferences and
/// a step file.
std::vector<std::string> SaveFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (pv::IDataProxy* proxy : pv::DataManager::Instance().DataArray())
        if (auto* saved = dynamic_cast<pv::BaseDataProxy*>(proxy)) files.push_back(saved->GetFileSavePath());
    files.push_back((root / "prefs.json").string());
    files.push_back(pv::GamePathDefine::GetPicSaveDataPath(kPicture));
    return files;
}

void Boot(const fs::path& root) {
    engine::Preferences::Open((root / "prefs.json").string());
    pv::GlobalData::ResetRunValues();
    pv::TimeManager::Instance().Init();
    pv::DataManager::Instance().AddGameProxies();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a fresh game has: the files it reads, and the proxies that keep a record.
    static std::set<std::type_index> keepsRecord;
    static const std::vector<std::string> files = [] {
        engine::Log::SetConsole(false);
        const fs::path root = FreshDataFolder();
        Boot(root);
        auto found = SaveFiles(root);
        if (!RunPasses()) __builtin_trap();
        for (pv::IDataProxy* proxy : pv::DataManager::Instance().DataArray())
            if (auto* saved = dynamic_cast<pv::BaseDataProxy*>(proxy); saved && saved->GetSaveData())
                keepsRecord.insert(typeid(*proxy));
        engine::Singletons::Shutdown();
        engine::Preferences::Close();
        return found;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string_view name = input.substr(0, lineEnd);
    const std::string_view content = input.substr(std::min(lineEnd + 1, input.size()));
    const fs::path root = FreshDataFolder();
    std::string file = files[name.size() % files.size()];
    for (const std::string& known : files)
        if (known.ends_with("/" + std::string(name))) file = known;
    if (!engine::WriteFileAtomic(file, engine::AsBytes(content), false)) __builtin_trap();

    Boot(root);
    if (!RunPasses()) __builtin_trap();
    for (pv::IDataProxy* proxy : pv::DataManager::Instance().DataArray()) {
        auto* saved = dynamic_cast<pv::BaseDataProxy*>(proxy);
        if (!proxy->IsDone() || (saved && !saved->GetSaveData() && keepsRecord.contains(typeid(*proxy))))
            __builtin_trap();
    }
    pv::FileHelper::LoadPicSaveData(kPicture);
    engine::Singletons::Shutdown();
    engine::Preferences::Close();
    return 0;
}
