/*
 * Wraps the engine's gzip and zip code for data held in memory, reporting unpacking failures
 * through an empty optional and an optional message.
 */
#include "framework/runtime/io/ZipHelper.h"

#include "engine/core/Compression.h"
#include "engine/core/Zip.h"

namespace pv {
namespace {

// Lets a caller set the message and return in one statement. The message is written on failure
// alone, so after a success the string keeps its earlier content.
std::optional<engine::Bytes> Failure(std::string* errorMsg, std::string message) {
    if (errorMsg) *errorMsg = std::move(message);
    return std::nullopt;
}

} // namespace

engine::Bytes ZipHelper::GZipCompress(engine::ByteSpan bytes) {
    return engine::GzipCompress(bytes);
}

std::optional<engine::Bytes> ZipHelper::GZipDecompress(engine::ByteSpan bytes, std::string* errorMsg,
                                                       std::size_t maxSize) {
    auto result = engine::GzipDecompress(bytes, maxSize);
    // One message serves both corrupt and oversized streams, as the result does not tell them
    // apart.
    if (!result) return Failure(errorMsg, fmt::format("not a gzip stream of at most {} bytes", maxSize));
    return result;
}

std::optional<engine::Bytes> ZipHelper::ZipCompress(engine::ByteSpan bytes, std::string_view zipEntryName) {
    engine::ZipWriter writer;
    if (!writer.Add(zipEntryName, bytes)) return std::nullopt;
    return writer.ToBytes();
}

std::optional<engine::Bytes> ZipHelper::ZipDecompress(engine::ByteSpan bytes, std::string* errorMsg,
                                                      std::size_t maxSize) {
    const auto archive = engine::ZipReader::FromBytes(bytes);
    if (!archive) return Failure(errorMsg, "not a zip archive");
    for (const auto& name : archive->Names()) {
        // Folder entries end in a slash. With the names "art/", "art/a.bin" and "b.bin", the first
        // is skipped and "art/a.bin" is returned. If that entry cannot be read, the call fails
        // without trying "b.bin".
        if (name.empty() || name.ends_with('/')) continue;
        auto content = archive->Read(name, maxSize);
        if (!content)
            return Failure(errorMsg, fmt::format("the entry {} is broken or larger than {} bytes", name, maxSize));
        return content;
    }
    return Failure(errorMsg, "the archive has no named entry");
}

} // namespace pv
