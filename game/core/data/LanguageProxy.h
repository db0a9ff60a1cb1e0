#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "framework/runtime/data/DataProxy.h"

namespace pv {

struct NetData_LanguageConfig;

/// One language's texts as the server sent them; version "-1" when none is known.
struct NetLanguageData {
    std::string languageVersion = "-1";
    std::map<std::string, std::string> dic;
    void Describe(engine::Fields& fields) {
        fields("languageVersion", languageVersion);
        fields("dic", dic);
    }
};

struct LanguageSaveData : BaseSaveData {
    std::map<std::string, NetLanguageData> languageDic;
    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("languageDic", languageDic);
    }
};

/// The game's texts per language, fetched from the server at each start (with the version already held) and merged
/// into the stored packs, which are written at once; the packs that ship with the game stand in until then. A text is
/// looked up in the current language, then in English, else the key itself shows. Main thread.
class LanguageProxy : public BaseDataProxy {
public:
    static constexpr std::string_view kKey_GameTest_GameLanguage = "_GameTest_GameLanguage";
    static constexpr float kNoNetworkRetrySeconds = 5;
    static constexpr float kFailureRetrySeconds = 30;

    /// The device's language by name ("English", "German", "Chinese" ...). Set at start-up.
    static void SetSystemLanguage(std::string name) { s_SystemLanguage = std::move(name); }
    static const std::string& SystemLanguage() { return s_SystemLanguage; }

    const std::string& CurrentLanguage() const { return m_CurrentLanguate; }
    std::string GetText(std::string_view key) const { return GetText(key, m_CurrentLanguate); }
    std::string GetText(std::string_view key, const std::string& language) const;
    bool CheckKeyContain(std::string_view key) const { return CheckKeyContain(key, m_CurrentLanguate); }
    bool CheckKeyContain(std::string_view key, const std::string& language) const;
    void RequestNetLanguageData();
    /// Reads a reply's data object as the API client does, with a line for each empty text it skips.
    static std::shared_ptr<NetData_LanguageConfig> FormatToTlc(const engine::Json& json);
    bool IsRequesting() const { return m_Requesting; }

    std::string GetSaveFolder() const override { return "/NetConfig/"; }
    BaseSaveData* GetSaveData() override { return saveData.get(); }

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { saveData = ParseSaveData<LanguageSaveData>(text); }
    void OnRemake() override { saveData = std::make_unique<LanguageSaveData>(); }
    void OnDataFinished() override;

private:
    /// Fills the current language's pack and the English one, where none is stored yet, from the packs that ship
    /// with the game, so that a first start without a network is translated; the request then asks only for what
    /// is newer than them.
    void SeedBuiltinPacks();
    void OnFinishLoadLanguageConfig(const std::any& args);
    static engine::Routine RequestRoutine(LanguageProxy* self, std::string language, std::string version);

    std::unique_ptr<LanguageSaveData> saveData;
    std::string m_CurrentLanguate;
    bool m_Requesting = false;
    engine::RoutineHandle m_Request;
    /// What the handlers are bound to, and the host of the request: both end first when the proxy goes.
    engine::RequestToken m_Alive;
    engine::RoutineHost m_Routines;

    static inline std::string s_SystemLanguage = "English";
};

ENGINE_ENUM(TextStyle, std::int32_t, None = 0, b = 1, i = 2, u = 3, s = 4, sub = 5, sup = 6);

/// Rich-text markup and colour codes for texts put on screen.
struct UITextTools {
    static std::string AddStyleSymbol(std::string_view text, TextStyle style);
    /// "<color=#RRGGBBAA>text</color>".
    static std::string AddColorSymbol(std::string_view text, const glm::vec4& colour);
    /// Each style, then each colour, in the order given.
    static std::string AddSymbols(std::string_view text, std::initializer_list<TextStyle> styles,
                                  std::initializer_list<glm::vec4> colours = {});
    static float ParseAlpha(std::string_view text, std::size_t index);
    static glm::vec4 ParseColor24(std::string_view text, std::size_t offset);
    static glm::vec4 ParseColor32(std::string_view text, std::size_t offset);
    static std::string EncodeColor24(const glm::vec4& colour);
    static std::string EncodeColor(std::string_view text, const glm::vec4& colour);
    static std::string EncodeAlpha(float a);
    static std::string EncodeColor32(const glm::vec4& colour);

    struct HexTools {
        static std::uint32_t ColorToInt(const glm::vec4& colour);
        static glm::vec4 IntToColor(std::uint32_t value);
        /// 0-9 and A-F in either case; every other character reads as 15.
        static int HexToDecimal(char ch);
        /// Above 15 gives 'F'.
        static char DecimalToHexChar(int value);
        static std::string DecimalToHex8(std::uint32_t value);
        static std::string DecimalToHex24(std::uint32_t value);
        static std::string DecimalToHex32(std::uint32_t value);
    };
};

} // namespace pv
