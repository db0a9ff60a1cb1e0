#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ByteStream.h"
#include "engine/core/Handle.h"
#include "engine/core/JsonFwd.h"
#include "engine/media/Image.h"

namespace engine {

/// What an asset of a bundle holds; the number is stored in the file.
enum class AssetKind : std::uint8_t {
    Bytes = 0,
    /// An encoded image (PNG or JPEG).
    Texture = 1,
    /// UTF-8 text.
    Text = 2,
    /// A template or other record, as JSON text.
    Template = 3,
};

struct BundleEntry {
    std::string name;
    AssetKind kind = AssetKind::Bytes;
    std::vector<std::string> tags;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

/// A file of named assets. Only the index is read when it opens; each asset is read (and deciphered, for a stream
/// with a hook) when it is loaded. Every length, count and offset of the file is checked against the bytes present
/// before anything is allocated.
///
/// Main thread only. The owner (the package manager) holds the bundle; others hold a `Handle<Bundle>`, which reads null
/// once it is unloaded.
class Bundle : public Tracked {
public:
    /// The index is limited so that a corrupt count cannot ask for unbounded memory.
    static constexpr std::uint32_t kMaxEntries = 1u << 20;
    static constexpr std::size_t kMaxNameBytes = 1024;

    /// None for a missing, truncated or corrupt file; the error names `name` (or the path), is logged and is also
    /// stored in `error` when given.
    static std::unique_ptr<Bundle> OpenFile(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<Bundle> OpenMemory(Bytes bytes, std::string name, std::string* error = nullptr);
    /// From a stream, typically one made by `MakeDecipheringStream`.
    static std::unique_ptr<Bundle> OpenStream(std::unique_ptr<ByteStream> stream, std::string name,
                                              std::string* error = nullptr);

    const std::string& Name() const { return m_Name; }
    const std::vector<BundleEntry>& Entries() const { return m_Entries; }
    const BundleEntry* Find(std::string_view asset) const;
    bool Contains(std::string_view asset) const { return Find(asset) != nullptr; }
    /// Names of the assets that carry the tag, in file order.
    std::vector<std::string> NamesWithTag(std::string_view tag) const;

    /// Loads fail with a logged error (naming bundle and asset) for a missing asset, an unreadable range, or an asset
    /// of another kind than asked for. `LoadBytes` takes any kind.
    std::optional<Bytes> LoadBytes(std::string_view asset) const;
    /// Text and template assets.
    std::optional<std::string> LoadText(std::string_view asset) const;
    std::optional<Image> LoadImage(std::string_view asset) const;
    /// Template assets; false when missing or not valid JSON.
    bool LoadJson(std::string_view asset, Json& out) const;

    /// Drops the stream; handles read null from now on. The memory goes at the end of the frame when the owner passes
    /// the bundle to `ReleaseAtEndOfFrame`.
    void Unload();

private:
    Bundle() = default;
    std::optional<Bytes> Read(std::string_view asset, std::initializer_list<AssetKind> kinds) const;

    std::string m_Name;
    std::unique_ptr<ByteStream> m_Stream;
    std::uint64_t m_DataStart = 0;
    std::vector<BundleEntry> m_Entries;
};

/// Writes the bundle file that `Bundle` reads (the packing tool's side).
class BundleWriter {
public:
    /// False when the name is empty, too long or already added.
    bool Add(std::string name, AssetKind kind, Bytes bytes, std::vector<std::string> tags = {});
    /// The whole file.
    Bytes Finish() const;

private:
    std::vector<BundleEntry> m_Entries;
    std::vector<Bytes> m_Data;
};

} // namespace engine
