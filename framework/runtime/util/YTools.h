#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"

namespace pv {

/// Thread identity, byte sizes as text, timestamps, a JSON sanity test, MD5 text. Any thread.
class YTools {
public:
    /// Remembers the calling thread as the main thread.
    static void Init();
    /// False on every thread until Init.
    static bool IsMainThread();
    /// Its run-time type is exactly T, not a subclass; false for null.
    template <class T, class U>
    static bool IsSameType(const U* obj) {
        return obj && typeid(*obj) == typeid(T);
    }
    /// "512 B", "1.5 KB", "-2 MB", ... in steps of 1024 up to "EB", with at most three decimals.
    static std::string GetBytesReadable(long long i);
    /// The UTC date-time that many whole seconds after 1970-01-01; none when the text is not a whole number or the
    /// date would leave the calendar.
    static std::optional<engine::DateTime> GetUTCDate(std::string_view timeStamp);
    /// The local date-time that many milliseconds after 1970-01-01 00:00 UTC.
    static std::optional<engine::DateTime> TransformTimestampToDate(std::string_view timeStamp);
    /// After trimming: "{...}" or "[...]" that parses as JSON.
    static bool IsValidJsonString(std::string_view text);
    /// 32 lower-case hexadecimal digits; none for no bytes.
    static std::optional<std::string> MD5Counter(engine::ByteSpan bytes);
};

} // namespace pv
