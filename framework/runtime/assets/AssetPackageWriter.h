#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/core/Bytes.h"
#include "framework/runtime/assets/AssetPackageHooks.h"

namespace pv {

/// One asset to pack: its address in the package, its kind and its bytes.
struct PackageAssetSource {
    std::string address;
    engine::AssetKind kind = engine::AssetKind::Bytes;
    engine::Bytes bytes;
    std::vector<std::string> tags;
};

/// One bundle file of a package and the assets it holds.
struct PackageBundleSource {
    std::string fileName;
    std::vector<PackageAssetSource> assets;
};

/// Writes one version of a package into a folder as `AssetPackage` reads it: the version file, the manifest and the
/// bundle files, each stored scrambled with `BundleStream::KEY`. The build packs the game's default package with it.
class AssetPackageWriter {
public:
    /// The built-in file list of what was written; none, with `error` set, for an unsafe package, version or file
    /// name, an address given twice, or a file that cannot be written.
    static std::optional<std::vector<BuildinFileManifest::Element>>
    Write(const std::string& folder, const std::string& packageName, const std::string& version,
          const std::vector<PackageBundleSource>& bundles, std::string& error);
    /// The text of the "BuildinFileManifest" resource that lists these files.
    static std::string BuildinFileManifestJson(const std::vector<BuildinFileManifest::Element>& files);
};

} // namespace pv
