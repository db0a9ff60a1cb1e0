#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Routine.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/catalogue/PicData.h"

namespace engine {
class Resources;
}

namespace pv {

/// One splash quote: its author and content are keys of the language table; `Day` is the active day it is due on
/// (0 or less: any day).
struct Quote {
    int Id = 0;
    std::string Author;
    std::string Content;
    int Day = 0;
};

/// One row of the language table: a text per language, keyed by the language's name.
struct Lang {
    std::string Id;
    std::map<std::string, std::string, std::less<>> texts;
};

/// The two configuration tables that ship with the game, in their stored row order and by key.
struct Tables {
    std::vector<Quote> QuoteList;
    std::map<int, std::size_t> quoteIndex;
    std::vector<Lang> Language;
    std::map<std::string, std::size_t, std::less<>> languageIndex;

    const Quote* GetQuote(int id) const;
    const Lang* GetLang(std::string_view id) const;
};

/// What ships with the game and never changes in a run: the built-in pictures, their thumbnails (copied once into the
/// data folder), the quote and language tables and the default categories. Stores nothing. Its load also starts the
/// remote settings and picks the splash quote for the next start; it reports done once the thumbnail copy has ended.
/// Main thread.
class ConfigDataProxy : public BaseDataProxy {
public:
    static constexpr std::string_view Key_Splash_Quote_Id = "splash_quote_id";
    static constexpr std::string_view Key_Splash_Quote_Author = "splash_quote_author";
    static constexpr std::string_view Key_Splash_Quote_Content = "splash_quote_content";
    static constexpr std::string_view Key_Splash_Quote_Id_Next = "splash_quote_id_next";
    static constexpr std::string_view Key_Splash_Quote_Author_Next = "splash_quote_author_next";
    static constexpr std::string_view Key_Splash_Quote_Content_Next = "splash_quote_content_next";
    static constexpr std::string_view Key_Splash_Quote_Select_Time = "splash_quote_select_time";
    static constexpr std::string_view Key_Splash_Quote_Save_Language = "splash_quote_save_language";
    static constexpr std::string_view Key_IsCopyImagesIconToBuiltinFolder = "__IsCopyImagesIconToBuiltinFolder";

    /// A folder that holds "builtin/" and "assets/", read for what the default package does not hold (a game run
    /// without the built-in package, as tests make).
    static void SetTextAssets(std::shared_ptr<const engine::Resources> resources);
    /// The bytes of a text asset ("buildin_pic", "quotelist", "language"), from the default asset package; none
    /// when it is missing.
    static std::optional<engine::Bytes> LoadByteBuf(std::string_view file);
    /// The translation pack that ships with the game for `language` ({"version", "language"} as the server sends
    /// it); none for a name that is no plain file name or a language the game does not ship.
    static std::optional<engine::Bytes> LoadBuiltinLanguagePack(std::string_view language);

    void Load() override;
    BaseSaveData* GetSaveData() override { return nullptr; }

    std::shared_ptr<BuiltinPicture> GetBuiltinPicture(const std::string& name) const;
    const std::vector<std::string>& GetBuiltinPicList() const { return m_buildInPicList; }
    bool IsBuiltinPicture(const std::string& name) const;
    /// The row's text in the current language (English when the language has no column); none without the row.
    std::optional<std::string> GetLanguage(std::string_view key) const;
    const Tables& GetTables() const { return _tables; }

    static void AddDefaultPictureClass(engine::OrderedMap<int, std::shared_ptr<PictureClass>>* map);
    static void AddMapConfig(int id, const std::string& name,
                             engine::OrderedMap<int, std::shared_ptr<PictureClass>>& map);
    static void AddDefaultClassList(std::vector<int>* list);

    void SelectNextQuote();
    void CheckRefreshQuoteLanguage();
    static void CheckUseNextQuote();
    static void SaveDefaultQuote(int id, const std::string& author, const std::string& content);

protected:
    void OnParse(const std::string&) override {}
    void OnRemake() override {}

private:
    void LoadFromFile();
    void LoadTables();
    static engine::Routine CopyThumbnails(std::vector<std::string> names, ConfigDataProxy* self);
    static std::string CurrentLanguageName();

    Tables _tables;
    std::vector<std::string> m_buildInPicList;
    engine::OrderedMap<std::string, std::shared_ptr<BuiltinPicture>> m_picDic;
    engine::RoutineHandle m_Copy;
    /// Hosts the copy, which ends with the proxy.
    engine::RoutineHost m_Routines;

    static inline std::shared_ptr<const engine::Resources> s_TextAssets;
};

} // namespace pv
