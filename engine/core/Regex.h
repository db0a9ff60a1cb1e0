#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A compiled regular expression (the linear-time dialect: no back-references or look-around), safe to run over
/// text from outside. Immutable once made; may be used from several threads at once.
class Regex {
public:
    /// None, with an error line, when the pattern is not valid.
    static std::optional<Regex> Compile(std::string_view pattern);

    Regex(const Regex&);
    Regex& operator=(const Regex&);
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    ~Regex();

    /// Somewhere in the text.
    bool Search(std::string_view text) const;
    /// The whole text.
    bool Matches(std::string_view text) const;
    /// The text of the first match, none when there is none (an empty match is an empty text, not none).
    std::optional<std::string_view> First(std::string_view text) const;
    /// Every match from left to right, not overlapping.
    std::vector<std::string_view> All(std::string_view text) const;
    /// Each match replaced; "\\1" in `replacement` stands for the first group.
    std::string ReplaceAll(std::string_view text, std::string_view replacement) const;
    const std::string& Pattern() const;

private:
    struct State;
    explicit Regex(std::shared_ptr<const State> state);
    std::shared_ptr<const State> m_State;
};

} // namespace engine
