/*
 * Packs assets held in memory into bundle files and writes them to a folder with a manifest and a
 * version file. Each bundle is built, scrambled, measured and written before the next one starts;
 * manifest and version follow once all bundles are on disk. A failure ends the work at once and
 * leaves the files written so far in the folder. The returned list of files and checksums can then
 * be turned into JSON text.
 */
#include "framework/runtime/assets/AssetPackageWriter.h"

#include <filesystem>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "framework/runtime/assets/AssetPackageManager.h"
#include "framework/runtime/io/CRC32.h"

namespace pv {

namespace fs = std::filesystem;

std::optional<std::vector<BuildinFileManifest::Element>>
AssetPackageWriter::Write(const std::string& folder, const std::string& packageName, const std::string& version,
                          const std::vector<PackageBundleSource>& bundles, std::string& error) {
    if (!engine::IsSafeName(packageName) || !engine::IsSafeName(version)) {
        error = "unsafe package name or version";
        return std::nullopt;
    }
    std::error_code failure;
    // The error code overload does not throw; an unusable folder shows up as a failed file write
    // below.
    fs::create_directories(folder, failure);
    PackageManifest manifest{packageName, version, {}};
    std::vector<BuildinFileManifest::Element> files;
    // Both sets span the whole package, so an address may not appear in two different bundles
    // either.
    std::set<std::string> names, addresses;
    for (const PackageBundleSource& source : bundles) {
        if (!engine::IsSafeName(source.fileName) || !names.insert(source.fileName).second) {
            error = "unsafe or repeated bundle file name: " + source.fileName;
            return std::nullopt;
        }
        engine::BundleWriter writer;
        PackageBundleInfo info;
        info.FileName = source.fileName;
        for (const PackageAssetSource& asset : source.assets) {
            if (!addresses.insert(asset.address).second ||
                !writer.Add(asset.address, asset.kind, asset.bytes, asset.tags)) {
                error = "empty or repeated address: " + asset.address;
                return std::nullopt;
            }
            info.Assets.push_back({asset.address, asset.tags});
        }
        engine::Bytes stored = writer.Finish();
        // Size and CRC are taken after the XOR, because they have to describe the bytes on disk.
        // Applying the same key byte again restores the bundle.
        for (std::uint8_t& byte : stored)
            byte ^= BundleStream::KEY;
        info.FileSize = stored.size();
        info.FileCRC = CRC32Algorithm::BytesCRC32(stored);
        if (!engine::WriteFileAtomic(fs::path(folder) / info.FileName, stored, false)) {
            error = "cannot write " + info.FileName;
            return std::nullopt;
        }
        files.push_back({packageName, info.FileName, info.FileCRC});
        manifest.Bundles.push_back(std::move(info));
    }
    const std::string manifestName = packageName + "_" + version + ".manifest";
    // The version file goes last, so it is not written when its manifest could not be. Package
    // "Base" at version "v7" gives "Base_v7.manifest" and "Base.version".
    if (!engine::WriteFileAtomic(fs::path(folder) / manifestName, engine::AsBytes(manifest.ToJson()), false) ||
        !engine::WriteFileAtomic(fs::path(folder) / (packageName + ".version"), engine::AsBytes(version), false)) {
        error = "cannot write the manifest or the version of " + packageName;
        return std::nullopt;
    }
    return files;
}

std::string AssetPackageWriter::BuildinFileManifestJson(const std::vector<BuildinFileManifest::Element>& files) {
    engine::Json list = engine::Json::array();
    for (const BuildinFileManifest::Element& file : files)
        list.push_back({{"PackageName", file.PackageName}, {"FileName", file.FileName}, {"FileCRC32", file.FileCRC32}});
    return engine::Json{{"BuildinFiles", list}}.dump(2);
}

} // namespace pv
