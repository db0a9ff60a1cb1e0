/*
 * Turns compiler type names into short readable ones and caches them per type under a lock. The
 * first request for a type demangles and shortens its name; later ones return the stored string.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include <cxxabi.h>

namespace engine {
namespace {

// "pv::Outer::Inner<pv::X>" -> "Inner<X>": drops every qualifier outside and inside template arguments.
std::string ShortName(std::string_view full) {
    std::string plain(full);
    constexpr std::string_view Anonymous = "(anonymous namespace)::";
    // Removed first, because its "(" and space count as word starts below: "(anonymous
    // namespace)::X" would end as "(anonymous X".
    for (auto at = plain.find(Anonymous); at != std::string::npos; at = plain.find(Anonymous, at)) {
        plain.erase(at, Anonymous.size());
    }
    full = plain;
    std::string out;
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full.compare(i, 2, "::") == 0) {
            // Drops the qualifier just copied, back to the last word start: in "Inner<pv::X>" that
            // is behind "<", so only "pv" goes.
            out.resize(wordStart);
            ++i;
            continue;
        }
        char c = full[i];
        out += c;
        if (c == '<' || c == ',' || c == ' ' || c == '>' || c == '(' || c == '*' || c == '&') wordStart = out.size();
    }
    return out;
}

} // namespace

std::string_view TypeName(const std::type_info& type) {
    static std::mutex mutex;
    // Entries are never erased and map nodes do not move, so the returned views stay valid as the
    // map grows.
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(mutex);
    auto [entry, added] = names.try_emplace(type);
    if (added) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        entry->second = ShortName(status == 0 && demangled ? demangled : type.name());
        std::free(demangled);
    }
    return entry->second;
}

} // namespace engine
