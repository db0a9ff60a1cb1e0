/*
 * Reads and writes a single-file archive of named assets: a 24-byte header, an index of entries,
 * then the assets' bytes. Opening from a path or from memory ends in `OpenStream`, which checks
 * the header and index and hands the stream to the bundle only once both are accepted. Later loads
 * go through `Read`, which finds the entry, checks its kind and fetches just its range from the
 * stream. `BundleWriter::Finish` writes the fields in the order `OpenStream` reads them, so a
 * change to one layout needs the same change in the other.
 */
#include "engine/assets/Bundle.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/BinaryReader.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'P', 'V', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr std::uint32_t kVersion = 1;
// Magic, version, entry count, index size.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8;
// Name length, kind, tag count, offset, size: the least one entry takes.
constexpr std::size_t kMinEntrySize = 2 + 1 + 1 + 8 + 8;
// The highest kind number an index may hold. A kind added after `Template` is refused on opening
// until this names it.
constexpr std::uint8_t kLastKind = static_cast<std::uint8_t>(AssetKind::Template);

// Returns null so that a caller can log, report and leave in one statement. The text is logged
// before it is moved into `error`, since the move may leave it empty.
std::unique_ptr<Bundle> Fail(std::string_view name, std::string_view reason, std::string* error) {
    std::string text = fmt::format("bundle {}: {}", name, reason);
    Log::Error("{}", text);
    if (error) *error = std::move(text);
    return nullptr;
}

} // namespace

std::unique_ptr<Bundle> Bundle::OpenFile(const std::string& path, std::string* error) {
    auto stream = ByteStream::OpenFile(path);
    // Handled here because `OpenStream` would report a null stream only as "no stream".
    if (!stream) return Fail(path, "cannot be opened", error);
    return OpenStream(std::move(stream), path, error);
}

std::unique_ptr<Bundle> Bundle::OpenMemory(Bytes bytes, std::string name, std::string* error) {
    return OpenStream(ByteStream::FromBytes(std::move(bytes)), std::move(name), error);
}

std::unique_ptr<Bundle> Bundle::OpenStream(std::unique_ptr<ByteStream> stream, std::string name, std::string* error) {
    if (!stream) return Fail(name, "no stream", error);
    const std::uint64_t size = stream->Size();
    std::uint8_t header[kHeaderSize];
    if (size < kHeaderSize || !stream->ReadAt(0, header)) return Fail(name, "too short for a bundle", error);
    BinaryReader head(header);
    // The header array is exactly `kHeaderSize` long, so this and the three reads below cannot run
    // short and need no `Ok` check.
    if (std::memcmp(head.Take(sizeof(kMagic)).data(), kMagic, sizeof(kMagic)) != 0)
        return Fail(name, "not a bundle", error);
    const std::uint32_t version = head.U32();
    const std::uint32_t count = head.U32();
    const std::uint64_t indexSize = head.U64();
    if (version != kVersion) return Fail(name, fmt::format("version {} is not readable", version), error);
    // `size` is at least `kHeaderSize` by now, so the subtraction cannot wrap.
    if (indexSize > size - kHeaderSize) return Fail(name, "the index runs past the end", error);
    // An entry takes at least 20 bytes, so an index of 100 bytes can hold 5 entries at most and a
    // count of 6 is refused before the `reserve` below.
    if (count > kMaxEntries || count > indexSize / kMinEntrySize)
        return Fail(name, fmt::format("{} entries do not fit the index", count), error);

    Bytes index(static_cast<std::size_t>(indexSize));
    if (!stream->ReadAt(kHeaderSize, index)) return Fail(name, "the index cannot be read", error);
    std::unique_ptr<Bundle> bundle(new Bundle);
    bundle->m_Name = std::move(name);
    // Entry offsets count from here, not from the start of the file. With an index of 40 bytes the
    // data starts at 64, and an entry at offset 10 is read from 74.
    bundle->m_DataStart = kHeaderSize + indexSize;
    const std::uint64_t dataSize = size - bundle->m_DataStart;
    bundle->m_Entries.reserve(count);
    BinaryReader reader(index);
    for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
        BundleEntry entry;
        entry.name = reader.String(reader.U16());
        const std::uint8_t kind = reader.U8();
        const std::uint8_t tags = reader.U8();
        // A tag count read from a damaged index can be as high as 255; testing `Ok` stops the loop
        // at the first failed read instead of adding empty tags.
        for (std::uint8_t t = 0; t < tags && reader.Ok(); ++t)
            entry.tags.push_back(reader.String(reader.U8()));
        entry.offset = reader.U64();
        entry.size = reader.U64();
        // Past the end the reader yields zeros, so leaving here lets the check after the loop
        // report a truncated index rather than a malformed entry.
        if (!reader.Ok()) break;
        if (entry.name.empty() || kind > kLastKind)
            return Fail(bundle->m_Name, fmt::format("entry {} is malformed", i), error);
        // Compared by subtraction because `offset + size` could wrap around. With 100 data bytes,
        // offset 90 and size 20 fail as 20 > 10, while an empty asset at offset 100 passes.
        if (entry.offset > dataSize || entry.size > dataSize - entry.offset)
            return Fail(bundle->m_Name, fmt::format("asset {} runs past the end", entry.name), error);
        entry.kind = static_cast<AssetKind>(kind);
        bundle->m_Entries.push_back(std::move(entry));
    }
    if (!reader.Ok() || bundle->m_Entries.size() != count) return Fail(bundle->m_Name, "the index is truncated", error);
    // The views point into the entries' own strings, which stay put because no entry is added
    // after this. Sorting brings equal names side by side, so one pass finds a duplicate; `Find`
    // would only ever return the first of two.
    std::vector<std::string_view> names;
    for (const auto& entry : bundle->m_Entries)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return Fail(bundle->m_Name, "an asset name appears twice", error);
    bundle->m_Stream = std::move(stream);
    return bundle;
}

// A linear scan. The pointer refers into `m_Entries`, which `Unload` leaves alone, so it lasts as
// long as the bundle itself.
const BundleEntry* Bundle::Find(std::string_view asset) const {
    auto found =
        std::find_if(m_Entries.begin(), m_Entries.end(), [&](const auto& entry) { return entry.name == asset; });
    return found == m_Entries.end() ? nullptr : &*found;
}

std::vector<std::string> Bundle::NamesWithTag(std::string_view tag) const {
    std::vector<std::string> names;
    for (const auto& entry : m_Entries)
        if (std::find(entry.tags.begin(), entry.tags.end(), tag) != entry.tags.end()) names.push_back(entry.name);
    return names;
}

std::optional<Bytes> Bundle::Read(std::string_view asset, std::initializer_list<AssetKind> kinds) const {
    const BundleEntry* entry = Find(asset);
    // Tested before the missing entry, so that a load after `Unload` is reported as such whatever
    // name was asked for.
    if (!m_Stream) {
        Log::Error("bundle {}: {} was asked for after the bundle was unloaded", m_Name, asset);
        return std::nullopt;
    }
    if (!entry) {
        Log::Error("bundle {}: no asset {}", m_Name, asset);
        return std::nullopt;
    }
    // An empty list of kinds accepts any kind, which is how `LoadBytes` uses it.
    if (kinds.size() && std::find(kinds.begin(), kinds.end(), entry->kind) == kinds.end()) {
        Log::Error("bundle {}: {} is of kind {}", m_Name, asset, static_cast<int>(entry->kind));
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(entry->size));
    if (!m_Stream->ReadAt(m_DataStart + entry->offset, bytes)) {
        Log::Error("bundle {}: {} cannot be read", m_Name, asset);
        return std::nullopt;
    }
    return bytes;
}

std::optional<Bytes> Bundle::LoadBytes(std::string_view asset) const {
    return Read(asset, {});
}

std::optional<std::string> Bundle::LoadText(std::string_view asset) const {
    auto bytes = Read(asset, {AssetKind::Text, AssetKind::Template});
    if (!bytes) return std::nullopt;
    return std::string(AsText(*bytes));
}

std::optional<Image> Bundle::LoadImage(std::string_view asset) const {
    auto bytes = Read(asset, {AssetKind::Texture});
    if (!bytes) return std::nullopt;
    return DecodeImage(*bytes, fmt::format("{} in {}", asset, m_Name));
}

// `out` is written only after the text has parsed, so a caller's earlier value survives a failed
// load.
bool Bundle::LoadJson(std::string_view asset, Json& out) const {
    auto bytes = Read(asset, {AssetKind::Template});
    if (!bytes) return false;
    auto parsed = ParseJson(AsText(*bytes));
    if (!parsed) {
        Log::Error("bundle {}: {} is not valid JSON", m_Name, asset);
        return false;
    }
    out = std::move(*parsed);
    return true;
}

// Name and entries stay, so `Find` and `NamesWithTag` still answer; only loads fail from here on.
void Bundle::Unload() {
    m_Stream.reset();
    MarkDestroyed();
}

bool BundleWriter::Add(std::string name, AssetKind kind, Bytes bytes, std::vector<std::string> tags) {
    // The file stores a tag count and each tag's length in one byte, hence 255, and a name's
    // length in two, which `kMaxNameBytes` fits.
    if (name.empty() || name.size() > Bundle::kMaxNameBytes || tags.size() > 255) return false;
    if (std::any_of(tags.begin(), tags.end(), [](const auto& tag) { return tag.size() > 255; })) return false;
    if (std::any_of(m_Entries.begin(), m_Entries.end(), [&](const auto& entry) { return entry.name == name; }))
        return false;
    BundleEntry entry;
    entry.name = std::move(name);
    entry.kind = kind;
    entry.tags = std::move(tags);
    entry.size = bytes.size();
    // Each asset starts where the one before it ends: sizes 5, 3 and 4 get offsets 0, 5 and 8.
    // `Finish` must therefore write `m_Data` in the order of adding, with nothing in between.
    entry.offset = m_Entries.empty() ? 0 : m_Entries.back().offset + m_Entries.back().size;
    m_Entries.push_back(std::move(entry));
    m_Data.push_back(std::move(bytes));
    return true;
}

Bytes BundleWriter::Finish() const {
    // The index is built in its own buffer because its size comes before it in the file. One asset
    // named "a" with no tags and 3 bytes gives an index of 21 bytes, data from 45 and a file of
    // 48.
    BinaryWriter index;
    for (const auto& entry : m_Entries) {
        index.U16(static_cast<std::uint16_t>(entry.name.size()));
        index.Raw(AsBytes(entry.name));
        index.U8(static_cast<std::uint8_t>(entry.kind));
        index.U8(static_cast<std::uint8_t>(entry.tags.size()));
        for (const auto& tag : entry.tags) {
            index.U8(static_cast<std::uint8_t>(tag.size()));
            index.Raw(AsBytes(tag));
        }
        index.U64(entry.offset);
        index.U64(entry.size);
    }
    BinaryWriter file;
    file.Raw(AsBytes(std::string_view(kMagic, sizeof(kMagic))));
    file.U32(kVersion);
    file.U32(static_cast<std::uint32_t>(m_Entries.size()));
    file.U64(index.Bytes().size());
    file.Raw(index.Bytes());
    for (const auto& data : m_Data)
        file.Raw(data);
    return file.Take();
}

} // namespace engine
