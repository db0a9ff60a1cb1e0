/*
 * Wraps RE2 behind a compiled state that is built once and then shared as const. Compile is the
 * way in: it turns a pattern into a Regex or logs RE2's error, so the searches use the state
 * without checking it. First and All return views into the caller's text, not copies, so that text
 * has to outlive the results.
 */
#include "engine/core/Regex.h"

#include <re2/re2.h>

#include "engine/core/Log.h"

namespace engine {

struct Regex::State {
    // this->pattern names the member, since the parameter hides it; Quiet leaves the reporting of
    // errors to Compile.
    explicit State(std::string_view pattern) : pattern(pattern), re2(this->pattern, RE2::Quiet) {}
    std::string pattern;
    RE2 re2;
};

Regex::Regex(std::shared_ptr<const State> state) : m_State(std::move(state)) {}
Regex::Regex(const Regex&) = default;
Regex& Regex::operator=(const Regex&) = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::optional<Regex> Regex::Compile(std::string_view pattern) {
    auto state = std::make_shared<State>(pattern);
    if (!state->re2.ok()) {
        Log::Error("Regex: invalid pattern {}: {}", pattern, state->re2.error());
        return std::nullopt;
    }
    return Regex(std::move(state));
}

bool Regex::Search(std::string_view text) const {
    return RE2::PartialMatch(text, m_State->re2);
}

bool Regex::Matches(std::string_view text) const {
    return RE2::FullMatch(text, m_State->re2);
}

std::optional<std::string_view> Regex::First(std::string_view text) const {
    re2::StringPiece match;
    if (!m_State->re2.Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) return std::nullopt;
    return std::string_view(match.data(), match.size());
}

std::vector<std::string_view> Regex::All(std::string_view text) const {
    std::vector<std::string_view> matches;
    std::size_t at = 0;
    re2::StringPiece match;
    // With a* on "baa" the walk finds an empty match at 0, "aa" at 1 and an empty match at 3; at
    // then becomes 4, past the size.
    while (at <= text.size() && m_State->re2.Match(text, at, text.size(), RE2::UNANCHORED, &match, 1)) {
        matches.emplace_back(match.data(), match.size());
        const auto end = static_cast<std::size_t>(match.data() + match.size() - text.data());
        at = match.empty() ? end + 1 : end; // an empty match moves on by one, so that the walk ends
    }
    return matches;
}

std::string Regex::ReplaceAll(std::string_view text, std::string_view replacement) const {
    std::string out(text);
    RE2::GlobalReplace(&out, m_State->re2, replacement);
    return out;
}

const std::string& Regex::Pattern() const {
    return m_State->pattern;
}

} // namespace engine
