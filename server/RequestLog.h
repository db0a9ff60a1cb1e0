#pragma once

#include <cstdint>
#include <string>

namespace server {

/// One answered request, as the request log sees it.
struct LoggedRequest {
    std::int64_t unixMilliseconds = 0; ///< when it came
    std::string address;               ///< the client's address
    std::string method, target, version;
    int status = 0;
    std::uintmax_t bytes = 0; ///< body bytes sent
    double milliseconds = 0;  ///< from the request read to the reply handed over
};

/// The request in the common log format with the time taken after it, one line without its end of line:
/// `203.0.113.9 - - [15/Mar/2025:12:00:00 +0000] "GET /pictures/a/a.npic HTTP/1.1" 200 5120 1.3ms`.
/// Characters that would break the line (quotes, controls) are written as \xHH.
std::string CommonLogLine(const LoggedRequest& request);

} // namespace server
