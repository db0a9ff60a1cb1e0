#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Bundle;
class ByteStream;
class Resources;
} // namespace engine

namespace pv {

/// Every byte of every bundle file of a package, built in or downloaded, is stored XOR-ed with one key; the file is
/// unscrambled while it is read, so nothing unscrambled reaches the disk.
class BundleStream {
public:
    static constexpr std::uint8_t KEY = 0x5b;
    /// None when the file cannot be opened.
    static std::unique_ptr<engine::ByteStream> Open(const std::string& path);
};

/// Opens the bundle files of a package through their unscrambling stream.
class FileStreamDecryption {
public:
    /// None (and an error line) for a missing or broken file.
    static std::unique_ptr<engine::Bundle> LoadAssetBundle(const std::string& path);
};

/// The list of bundle files built into the application, by package and file name, with their CRC-32 as text.
struct BuildinFileManifest {
    struct Element {
        std::string PackageName;
        std::string FileName;
        std::string FileCRC32;
    };
    std::vector<Element> BuildinFiles;
};

/// Answers whether a file of a package is built in. The manifest (the built-in resource "BuildinFileManifest", a
/// JSON list of elements) is read on first use; without it nothing counts as built in. Main thread only.
class StreamingAssetsHelper {
public:
    static void SetResources(std::shared_ptr<const engine::Resources> resources);
    static bool FileExists(const std::string& packageName, const std::string& fileName, const std::string& fileCRC32);
    /// Forgets the manifest read (a fresh game in a test).
    static void Reset();

private:
    static void Init();
    static inline bool _isInit = false;
    static inline std::map<std::string, std::map<std::string, BuildinFileManifest::Element>> _packages;
    static inline std::shared_ptr<const engine::Resources> s_Resources;
};

/// The built-in file query handed to the package manager.
class GameQueryServices {
public:
    /// Off: a listed file counts as built in whatever CRC the manager asks about.
    static inline bool CompareFileCRC = false;
    bool Query(const std::string& packageName, const std::string& fileName, const std::string& fileCRC) const {
        return StreamingAssetsHelper::FileExists(packageName, fileName, fileCRC);
    }
};

} // namespace pv
