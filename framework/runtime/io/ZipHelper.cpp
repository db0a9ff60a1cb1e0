#include "framework/runtime/io/ZipHelper.h"

#include "engine/core/Compression.h"

namespace pv {

engine::Bytes ZipHelper::GZipCompress(engine::ByteSpan bytes, int level) {
    return engine::GzipCompress(bytes, std::clamp(level, 0, 9));
}

std::optional<engine::Bytes> ZipHelper::GZipDecompress(engine::ByteSpan bytes, std::string* errorMsg,
                                                       std::size_t maxSize) {
    auto result = engine::GzipDecompress(bytes, maxSize);
    if (!result && errorMsg) *errorMsg = fmt::format("not a gzip stream of at most {} bytes", maxSize);
    return result;
}

} // namespace pv
