#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

/// What a static file's reply depends on, besides its bytes.
struct FileFacts {
    std::uintmax_t size = 0;
    /// Last change, Unix seconds.
    std::int64_t modified = 0;
    /// The file's name, which says whether it is immutable.
    std::string name;
};

/// The request headers that make a static reply conditional or partial; empty when absent.
struct FileRequest {
    std::string ifNoneMatch, ifModifiedSince, range, ifRange;
};

/// How to answer: the status, the headers to add (validators, caching, ranges), and which bytes of the file go out.
struct FileAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::uintmax_t offset = 0;
    std::uintmax_t length = 0;
};

/// A strong validator made of the size and the time of the last change, as most web servers make theirs.
std::string EntityTag(const FileFacts& file);
/// An HTTP date (IMF-fixdate) of Unix seconds, and back; none for any other form.
std::string HttpDate(std::int64_t unixSeconds);
std::optional<std::int64_t> ParseHttpDate(std::string_view text);
/// True for a name that carries a digest of its bytes (32 or more hex digits in a row), which never changes what it
/// names: such a file may be cached for a year.
bool NameCarriesDigest(std::string_view name);

/// 304 when If-None-Match (or, without it, If-Modified-Since) says the client's copy is current; 206 with the one
/// asked range of `bytes=A-B`, `bytes=A-` or `bytes=-N` (unless If-Range names another version); 416 for a range that
/// starts beyond the end; otherwise 200 with the whole file. A list of ranges is answered whole.
FileAnswer AnswerFile(const FileFacts& file, const FileRequest& request);

} // namespace server
