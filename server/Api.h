#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Catalogue.h"

namespace server {

/// Error codes of the envelope. Success is -1.
enum class ApiError : int {
    None = -1,
    MalformedForm = 1001,
    UnknownMethod = 1002,
    RequestKeyRefused = 1003,
};

/// A translation pack: its version and its texts by key.
struct LanguagePack {
    std::string version;
    std::vector<std::pair<std::string, std::string>> texts;
};

struct ApiAnswer {
    int status = 200;
    std::string json;
};

/// The six API methods over the packed folder's api/ files, without any transport. Immutable once loaded, so
/// any thread may ask it.
class Api {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    struct Options {
        std::string requestKey;
        std::size_t galleryPageSize = 24;
    };

    /// Reads api/catalogue.json, api/settings.json and api/languages/*.json; none, with an error line, when the
    /// catalogue or the settings do not read.
    static std::optional<Api> Load(const std::filesystem::path& folder, Options options);
    Api(Catalogue catalogue, std::vector<std::pair<std::string, std::string>> settings,
        std::map<std::string, LanguagePack> languages, Options options);

    /// The envelope for one call of `method` at the instant `now`, whose local day is "today".
    ApiAnswer Answer(std::string_view method, const Form& form, std::chrono::system_clock::time_point now) const;

    /// The remote settings as "config" sends them: the packed settings plus the category keys, which list only
    /// the categories that hold pictures.
    const std::vector<std::pair<std::string, std::string>>& Settings() const { return m_Settings; }
    const Catalogue& GetCatalogue() const { return m_Catalogue; }

private:
    Catalogue m_Catalogue;
    std::vector<std::pair<std::string, std::string>> m_Settings;
    std::map<std::string, LanguagePack> m_Languages;
    Options m_Options;
};

} // namespace server
