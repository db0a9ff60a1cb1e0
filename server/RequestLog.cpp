#include "server/RequestLog.h"

#include <fmt/format.h>

#include "engine/core/Dates.h"

namespace server {
namespace {

// A request line comes from the client: whatever it holds must not end the log line or forge a field.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\')
            out += fmt::format("\\x{:02X}", byte);
        else
            out += c;
    }
    return out;
}

} // namespace

std::string CommonLogLine(const LoggedRequest& request) {
    const auto when = engine::DateTime::FromUnixMilliseconds(request.unixMilliseconds);
    const std::string time =
        when ? engine::FormatDateTime(*when, "dd/MMM/yyyy:HH:mm:ss").value_or("-") + " +0000" : "-";
    const std::string bytes = request.bytes == 0 ? "-" : std::to_string(request.bytes);
    return fmt::format("{} - - [{}] \"{} {} {}\" {} {} {:.1f}ms", Escaped(request.address), time,
                       Escaped(request.method), Escaped(request.target), Escaped(request.version), request.status,
                       bytes, request.milliseconds);
}

} // namespace server
