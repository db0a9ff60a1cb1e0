#include "server/RequestLog.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(RequestLog, OneCommonLogLineWithTheTimeTaken) {
    LoggedRequest request{.unixMilliseconds = 1742040000123,
                          .address = "203.0.113.9",
                          .method = "GET",
                          .target = "/pictures/owl/owl.npic",
                          .version = "HTTP/1.1",
                          .status = 206,
                          .bytes = 5120,
                          .milliseconds = 1.26};
    EXPECT_EQ(CommonLogLine(request),
              "203.0.113.9 - - [15/Mar/2025:12:00:00 +0000] \"GET /pictures/owl/owl.npic HTTP/1.1\" 206 5120 1.3ms");

    // No body is "-"; what the client sent cannot end the line or close the quotes early.
    request.bytes = 0;
    request.status = 304;
    request.target = "/a\"b\nc\\";
    EXPECT_EQ(CommonLogLine(request),
              "203.0.113.9 - - [15/Mar/2025:12:00:00 +0000] \"GET /a\\x22b\\x0Ac\\x5C HTTP/1.1\" 304 - 1.3ms");
}

} // namespace
} // namespace server
