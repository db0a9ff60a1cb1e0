/*
 * Opens scrambled bundle files through a stream that restores their bytes, and answers from a
 * manifest kept in memory which files are built in. LoadAssetBundle hands the stream from
 * BundleStream::Open on to the bundle, while FileExists runs Init on its first call and again
 * after Reset or SetResources.
 */
#include "framework/runtime/assets/AssetPackageHooks.h"

#include "engine/assets/Bundle.h"
#include "engine/assets/ByteStream.h"
#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace pv {

std::unique_ptr<engine::ByteStream> BundleStream::Open(const std::string& path) {
    auto stored = engine::ByteStream::OpenFile(path);
    if (!stored) return nullptr;
    // Each byte is restored by itself, so the position argument is not needed and a read may start
    // anywhere.
    return engine::MakeDecipheringStream(std::move(stored), [](std::span<std::uint8_t> bytes, std::uint64_t) {
        for (std::uint8_t& byte : bytes)
            byte ^= KEY;
    });
}

std::unique_ptr<engine::Bundle> FileStreamDecryption::LoadAssetBundle(const std::string& path) {
    auto stream = BundleStream::Open(path);
    if (!stream) {
        engine::Log::Error("FileStreamDecryption: {} cannot be opened", path);
        return nullptr;
    }
    return engine::Bundle::OpenStream(std::move(stream), path);
}

void StreamingAssetsHelper::SetResources(std::shared_ptr<const engine::Resources> resources) {
    s_Resources = std::move(resources);
    // The packages listed so far came from the previous resources.
    Reset();
}

void StreamingAssetsHelper::Reset() {
    _isInit = false;
    _packages.clear();
}

void StreamingAssetsHelper::Init() {
    // Set before reading, so a missing or broken manifest is not read again on every query.
    _isInit = true;
    const auto text = s_Resources ? s_Resources->LoadText("BuildinFileManifest") : std::nullopt;
    if (!text) return;
    try {
        const engine::Json manifest = engine::Json::parse(*text);
        for (const engine::Json& entry : manifest.at("BuildinFiles")) {
            BuildinFileManifest::Element element{entry.at("PackageName").get<std::string>(),
                                                 entry.at("FileName").get<std::string>(),
                                                 entry.at("FileCRC32").get<std::string>()};
            auto& files = _packages[element.PackageName];
            // The first entry of a file name wins; a repeat is only logged.
            if (!files.try_emplace(element.FileName, element).second)
                engine::Log::Error("BuildinFileManifest: {} is listed twice in {}", element.FileName,
                                   element.PackageName);
        }
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        // A failure halfway drops the entries already read, so a broken manifest counts as empty.
        _packages.clear();
    }
}

bool StreamingAssetsHelper::FileExists(const std::string& packageName, const std::string& fileName,
                                       const std::string& fileCRC32) {
    if (!_isInit) Init();
    auto package = _packages.find(packageName);
    if (package == _packages.end()) return false;
    auto file = package->second.find(fileName);
    if (file == package->second.end()) return false;
    // The CRCs are compared as text, so the spelling has to match, including upper and lower case.
    return !GameQueryServices::CompareFileCRC || file->second.FileCRC32 == fileCRC32;
}

} // namespace pv
