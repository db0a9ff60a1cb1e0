#include "server/FileCaching.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/Dates.h"
#include "engine/core/Text.h"

namespace server {
namespace {

// A name without its digest may be packed again with other bytes: a copy is kept an hour, then asked after with
// its validators, which costs a 304 when nothing changed.
constexpr std::string_view kPlainCaching = "public, max-age=3600";
constexpr std::string_view kImmutableCaching = "public, max-age=31536000, immutable";
constexpr std::size_t kDigestDigits = 32;
constexpr std::string_view kHttpDatePattern = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";

// True when the list of entity tags (or "*") holds `tag`; weak tags compare by their opaque part.
bool TagListMatches(std::string_view list, std::string_view tag) {
    if (engine::Trim(list) == "*") return true;
    for (std::string_view item : engine::Split(list, ',', true)) {
        item = engine::Trim(item);
        if (item.starts_with("W/")) item.remove_prefix(2);
        if (item == tag) return true;
    }
    return false;
}

struct ByteRange {
    std::uintmax_t first, last;
};

// One "bytes=" range against a file of `size` bytes: the bytes it covers, none when it cannot be satisfied, or
// nullopt-in-nullopt (the outer none) when the header is not one range that this server answers.
std::optional<std::optional<ByteRange>> ParseRange(std::string_view header, std::uintmax_t size) {
    header = engine::Trim(header);
    constexpr std::string_view kUnit = "bytes=";
    if (!header.starts_with(kUnit)) return std::nullopt;
    header.remove_prefix(kUnit.size());
    if (header.find(',') != std::string_view::npos) return std::nullopt;
    const auto dash = header.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view from = engine::Trim(header.substr(0, dash));
    const std::string_view to = engine::Trim(header.substr(dash + 1));
    if (from.empty()) {
        // The last N bytes.
        const auto suffix = engine::ParseNumber<std::uintmax_t>(to);
        if (!suffix) return std::nullopt;
        if (*suffix == 0 || size == 0) return std::optional<ByteRange>();
        return std::optional<ByteRange>(ByteRange{size - std::min(*suffix, size), size - 1});
    }
    const auto first = engine::ParseNumber<std::uintmax_t>(from);
    const auto last = to.empty() ? std::optional<std::uintmax_t>(UINTMAX_MAX) : engine::ParseNumber<std::uintmax_t>(to);
    if (!first || !last || *last < *first) return std::nullopt;
    if (*first >= size) return std::optional<ByteRange>();
    return std::optional<ByteRange>(ByteRange{*first, std::min(*last, size - 1)});
}

} // namespace

std::string EntityTag(const FileFacts& file) {
    return fmt::format("\"{:x}-{:x}\"", file.modified, file.size);
}

std::string HttpDate(std::int64_t unixSeconds) {
    const auto date = engine::DateTime::FromUnixSeconds(unixSeconds);
    return date ? engine::FormatDateTime(*date, kHttpDatePattern).value_or("") : "";
}

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    const auto date = engine::ParseDateTimeExact(engine::Trim(text), kHttpDatePattern, engine::DateTimeKind::Utc);
    if (!date) return std::nullopt;
    return date->ToUnixSeconds();
}

bool NameCarriesDigest(std::string_view name) {
    std::size_t run = 0;
    for (const char c : name) {
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run >= kDigestDigits) return true;
    }
    return false;
}

FileAnswer AnswerFile(const FileFacts& file, const FileRequest& request) {
    FileAnswer answer;
    const std::string tag = EntityTag(file);
    const std::string modified = HttpDate(file.modified);
    answer.headers = {{"ETag", tag},
                      {"Last-Modified", modified},
                      {"Cache-Control", std::string(NameCarriesDigest(file.name) ? kImmutableCaching : kPlainCaching)},
                      {"Accept-Ranges", "bytes"}};

    // If-None-Match wins over If-Modified-Since when both are sent.
    bool current = false;
    if (!request.ifNoneMatch.empty()) {
        current = TagListMatches(request.ifNoneMatch, tag);
    } else if (!request.ifModifiedSince.empty()) {
        const auto since = ParseHttpDate(request.ifModifiedSince);
        current = since && file.modified <= *since;
    }
    if (current) {
        answer.status = 304;
        return answer;
    }

    answer.length = file.size;
    if (request.range.empty()) return answer;
    // A range of another version than the client's is no use to it: the whole file goes out.
    if (!request.ifRange.empty()) {
        const std::string_view ifRange = engine::Trim(request.ifRange);
        const bool same = ifRange.starts_with('"') ? ifRange == tag : ParseHttpDate(ifRange) == file.modified;
        if (!same) return answer;
    }
    const auto range = ParseRange(request.range, file.size);
    if (!range) return answer;
    if (!*range) {
        answer.status = 416;
        answer.length = 0;
        answer.headers.emplace_back("Content-Range", fmt::format("bytes */{}", file.size));
        return answer;
    }
    answer.status = 206;
    answer.offset = (*range)->first;
    answer.length = (*range)->last - (*range)->first + 1;
    answer.headers.emplace_back("Content-Range",
                                fmt::format("bytes {}-{}/{}", (*range)->first, (*range)->last, file.size));
    return answer;
}

} // namespace server
