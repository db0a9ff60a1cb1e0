#include "server/FileCaching.h"

#include <gtest/gtest.h>

namespace server {
namespace {

// 15 Mar 2025 12:00:00 UTC.
constexpr std::int64_t kModified = 1742040000;
const FileFacts kFile{1000, kModified, "owl.npic"};

std::string Header(const FileAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers)
        if (key == name) return value;
    return {};
}

TEST(FileCaching, HttpDatesAreImfFixdatesBothWays) {
    EXPECT_EQ(HttpDate(kModified), "Sat, 15 Mar 2025 12:00:00 GMT");
    EXPECT_EQ(ParseHttpDate("Sat, 15 Mar 2025 12:00:00 GMT"), kModified);
    EXPECT_EQ(ParseHttpDate("  Sat, 15 Mar 2025 12:00:00 GMT "), kModified);
    for (std::string_view other : {"2025-03-15T12:00:00Z", "Saturday, 15-Mar-25 12:00:00 GMT", "", "Sat, 32 Mar 2025"})
        EXPECT_FALSE(ParseHttpDate(other)) << other;
}

TEST(FileCaching, EveryAnswerCarriesValidatorsAndOnlyDigestNamesAreImmutable) {
    const FileAnswer answer = AnswerFile(kFile, {});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.offset, 0u);
    EXPECT_EQ(answer.length, 1000u);
    EXPECT_EQ(Header(answer, "ETag"), EntityTag(kFile));
    EXPECT_EQ(Header(answer, "Last-Modified"), "Sat, 15 Mar 2025 12:00:00 GMT");
    EXPECT_EQ(Header(answer, "Accept-Ranges"), "bytes");
    EXPECT_EQ(Header(answer, "Cache-Control"), "public, max-age=3600");

    const FileFacts digested{1000, kModified, "owl.0123456789abcdef0123456789abcdef.npic"};
    EXPECT_EQ(Header(AnswerFile(digested, {}), "Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_FALSE(NameCarriesDigest("daily_20250315_cupcake_0123456789.png"));

    // A change of either size or time is a new version.
    EXPECT_NE(EntityTag(kFile), EntityTag({1001, kModified, "owl.npic"}));
    EXPECT_NE(EntityTag(kFile), EntityTag({1000, kModified + 1, "owl.npic"}));
}

struct Case {
    const char* what;
    FileRequest request;
    int status;
    std::uintmax_t offset, length;
    const char* contentRange;
};

TEST(FileCaching, ConditionsAndRangesDecideTheAnswer) {
    const std::string tag = EntityTag(kFile);
    const std::string date = HttpDate(kModified);
    const std::string earlier = HttpDate(kModified - 60);
    const std::vector<Case> cases = {
        {"matching tag", {.ifNoneMatch = tag}, 304, 0, 0, ""},
        {"tag among others, weak", {.ifNoneMatch = "\"x\", W/" + tag}, 304, 0, 0, ""},
        {"any tag", {.ifNoneMatch = "*"}, 304, 0, 0, ""},
        {"other tag", {.ifNoneMatch = "\"x\""}, 200, 0, 1000, ""},
        {"unchanged since", {.ifModifiedSince = date}, 304, 0, 0, ""},
        {"changed since", {.ifModifiedSince = earlier}, 200, 0, 1000, ""},
        {"unreadable date", {.ifModifiedSince = "yesterday"}, 200, 0, 1000, ""},
        {"tag wins over date", {.ifNoneMatch = "\"x\"", .ifModifiedSince = date}, 200, 0, 1000, ""},
        {"closed range", {.range = "bytes=100-199"}, 206, 100, 100, "bytes 100-199/1000"},
        {"open range", {.range = "bytes=900-"}, 206, 900, 100, "bytes 900-999/1000"},
        {"last bytes", {.range = "bytes=-10"}, 206, 990, 10, "bytes 990-999/1000"},
        {"more last bytes than there are", {.range = "bytes=-5000"}, 206, 0, 1000, "bytes 0-999/1000"},
        {"range past the end is cut", {.range = "bytes=500-5000"}, 206, 500, 500, "bytes 500-999/1000"},
        {"range beyond the end", {.range = "bytes=1000-"}, 416, 0, 0, "bytes */1000"},
        {"empty suffix", {.range = "bytes=-0"}, 416, 0, 0, "bytes */1000"},
        {"several ranges", {.range = "bytes=0-1,5-9"}, 200, 0, 1000, ""},
        {"backwards range", {.range = "bytes=9-5"}, 200, 0, 1000, ""},
        {"other unit", {.range = "items=0-5"}, 200, 0, 1000, ""},
        {"range of this version", {.range = "bytes=0-9", .ifRange = tag}, 206, 0, 10, "bytes 0-9/1000"},
        {"range of this date", {.range = "bytes=0-9", .ifRange = date}, 206, 0, 10, "bytes 0-9/1000"},
        {"range of another version", {.range = "bytes=0-9", .ifRange = "\"x\""}, 200, 0, 1000, ""},
        {"current copy wins over range", {.ifNoneMatch = tag, .range = "bytes=0-9"}, 304, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const FileAnswer answer = AnswerFile(kFile, c.request);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.offset, c.offset) << c.what;
        EXPECT_EQ(answer.length, c.length) << c.what;
        EXPECT_EQ(Header(answer, "Content-Range"), c.contentRange) << c.what;
        EXPECT_EQ(Header(answer, "ETag"), tag) << c.what;
    }
}

} // namespace
} // namespace server
