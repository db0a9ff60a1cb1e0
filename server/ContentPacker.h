#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

namespace server {

/// The languages every translation is written in, as the client names them.
const std::vector<std::string>& TranslationLanguages();

struct PackReport {
    bool ok = false;
    std::vector<std::string> errors;   ///< what stopped the pack
    std::vector<std::string> warnings; ///< pictures left out because their files are not packed yet, ...
    int galleryPictures = 0;
    int dailyPictures = 0;
    int translationKeys = 0;
};

/// Turns the sources of a content folder (categories.json, catalogue.json, settings.json, translations/*.json,
/// topic/*.html; see content/README.md) into the api/ files of the packed folder `out`, and copies the pages into
/// out/cdn/topic/. The pictures' files must already be in `out`, where the picture packer leaves them: each listed
/// asset gets the md5 of its file, and a listed picture without a package is left out with a warning. Writes nothing
/// when a source is wrong (unreadable, a translation missing in a language, a key defined twice, no house-video
/// setting). A given `catalogue` is packed in place of catalogue.json.
PackReport PackContent(const std::filesystem::path& sources, const std::filesystem::path& out,
                       const engine::Json* catalogue = nullptr);

} // namespace server
