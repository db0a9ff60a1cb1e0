#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"

namespace engine {

/// Reads a zip archive held in memory. Entry names are as stored (folders end in "/"); they are not
/// checked for safety, so a caller that makes paths of them runs each part through `IsSafeName`.
class ZipReader {
public:
    /// None when the data is not a readable archive. The bytes are copied.
    static std::optional<ZipReader> FromBytes(ByteSpan data);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    std::vector<std::string> Names() const;
    bool Contains(std::string_view name) const;
    /// The uncompressed size that the archive claims, none when there is no such entry.
    std::optional<std::size_t> Size(std::string_view name) const;
    /// None when the entry is missing, corrupt, fails its checksum, or holds more than `maxSize` bytes (whatever the
    /// directory claims: reading stops at the cap).
    std::optional<Bytes> Read(std::string_view name, std::size_t maxSize) const;

private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_State;
};

/// Collects entries and writes them as one archive. Entries are deflated unless `store` is set.
class ZipWriter {
public:
    /// False when the name is empty or already added.
    bool Add(std::string_view name, ByteSpan data, bool store = false);

    /// None only when the archive library fails.
    std::optional<Bytes> ToBytes() const;

private:
    struct Entry {
        std::string name;
        Bytes data;
        bool store = false;
    };
    std::vector<Entry> m_Entries;
};

} // namespace engine
