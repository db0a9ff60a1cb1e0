/*
 * Keeps one pack of translated texts per language and answers key lookups from it. Loading ends in
 * OnDataFinished, which first fills missing packs from the built-in ones and then starts a request
 * that carries the version held. That request is a routine that repeats until it succeeds. The
 * texts themselves come back through an event, whose handler merges them into the stored pack and
 * writes the file. The second half is independent of this: it builds rich-text tags and converts
 * colours to and from hex digits.
 */
#include "game/core/data/LanguageProxy.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Bytes.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/util/ColorTools.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/NetData.h"
#include "game/core/net/NetHelper.h"

namespace pv {

void LanguageProxy::OnInit() {
    // Read once, so SetSystemLanguage has to run before this to take effect. "Chinese" becomes the
    // pack name "ChineseSimplified"; any other name is used as it stands.
    m_CurrentLanguate = s_SystemLanguage == "Chinese" ? "ChineseSimplified" : s_SystemLanguage;
    GameEventManager::RegistEvent(
        GameEventType::NetLoad_FinishLoadLanguageConfig_,
        EventHandler::Bind(m_Alive, [this](const std::any& args) { OnFinishLoadLanguageConfig(args); }));
}

void LanguageProxy::OnDataFinished() {
    // Seeding has to come first: the request looks up the version of the current pack, and without
    // a seeded pack it would send "-1" and force a load.
    SeedBuiltinPacks();
    RequestNetLanguageData();
}

void LanguageProxy::SeedBuiltinPacks() {
    if (!saveData) return;
    // When the current language is English, the second round finds the pack the first one filled
    // and skips it.
    for (const std::string& language : {m_CurrentLanguate, std::string("English")}) {
        if (auto held = saveData->languageDic.find(language);
            held != saveData->languageDic.end() && !held->second.dic.empty())
            continue;
        const auto bytes = ConfigDataProxy::LoadBuiltinLanguagePack(language);
        if (!bytes) continue;
        const auto json = engine::ParseJson(engine::AsText(*bytes));
        const auto config = json ? FormatToTlc(*json) : nullptr;
        // FormatToTlc gives null for JSON that is no object, but an empty config when the
        // "language" object is missing, hence both tests.
        if (!config || config->dic.empty()) {
            engine::Log::Warning("The built-in translations of {} do not read", language);
            continue;
        }
        // The entry is created only once the texts have been read, so a failed read leaves no
        // empty pack behind. Without a version in the file a new pack keeps "-1", and the next
        // request is a forced one.
        NetLanguageData& pack = saveData->languageDic[language];
        if (!config->version.empty()) pack.languageVersion = config->version;
        pack.dic = config->dic;
    }
}

// A stored text ends the search. The two characters backslash and n become a line break in
// whatever is returned, also when the key itself is the fallback.
std::string LanguageProxy::GetText(std::string_view key, const std::string& language) const {
    if (key.empty()) return std::string(key);
    auto lookup = [&](const std::string& name) -> const std::string* {
        if (!saveData) return nullptr;
        auto pack = saveData->languageDic.find(name);
        if (pack == saveData->languageDic.end()) return nullptr;
        auto text = pack->second.dic.find(std::string(key));
        return text == pack->second.dic.end() ? nullptr : &text->second;
    };
    const std::string* text = lookup(language);
    if (!text && language != "English") text = lookup("English");
    return engine::ReplaceAll(text ? std::string_view(*text) : key, "\\n", "\n");
}

// Looks in the one language given, without GetText's step to English: a key held only in English
// gives false here for German, though GetText still finds a text.
bool LanguageProxy::CheckKeyContain(std::string_view key, const std::string& language) const {
    if (key.empty() || !saveData) return false;
    auto pack = saveData->languageDic.find(language);
    return pack != saveData->languageDic.end() && pack->second.dic.contains(std::string(key));
}

void LanguageProxy::RequestNetLanguageData() {
    if (m_Requesting) return;
    std::string version = "-1";
    if (saveData) {
        auto pack = saveData->languageDic.find(m_CurrentLanguate);
        // A pack without texts counts as not held, whatever version it carries, so its texts are
        // asked for in full.
        if (pack != saveData->languageDic.end() && !pack->second.dic.empty()) version = pack->second.languageVersion;
    }
    m_Requesting = true;
    m_Request = m_Routines.StartRoutine(RequestRoutine(this, m_CurrentLanguate, version));
}

// The strings are taken by value because a coroutine outlives the call that starts it; references
// to the caller's local version would dangle at the first wait. Each retry sends the same
// language, version and force flag.
engine::Routine LanguageProxy::RequestRoutine(LanguageProxy* self, std::string language, std::string version) {
    const bool force = version == "-1";
    for (;;) {
        // Shared by the callback and the wait condition, so a reply that comes after the routine
        // has ended still has a place to write to.
        auto answer = std::make_shared<std::optional<NetLoadResponseType>>();
        NetHelper::RequestLanguageConfig(language, version, force,
                                         [answer](NetLoadResponseType type) { *answer = type; });
        co_await engine::Until([answer] { return answer->has_value(); });
        const NetLoadResponseType type = answer->value_or(NetLoadResponseType::None);
        // Success only ends the retries; merging the texts is left to OnFinishLoadLanguageConfig.
        if (type == NetLoadResponseType::Success) break;
        if (type == NetLoadResponseType::NoNetwork) {
            engine::Log::Warning("Language请求失败，没有网络，5秒后重试");
            co_await engine::Seconds(kNoNetworkRetrySeconds);
        } else {
            engine::Log::Warning("Language请求失败，30秒后重试, reason = {}", engine::EnumName(type));
            co_await engine::Seconds(kFailureRetrySeconds);
        }
    }
    // Reached after a success alone, so during the waits between retries a further
    // RequestNetLanguageData returns at once.
    self->m_Requesting = false;
}

std::shared_ptr<NetData_LanguageConfig> LanguageProxy::FormatToTlc(const engine::Json& json) {
    if (!json.is_object()) return nullptr;
    auto config = std::make_shared<NetData_LanguageConfig>();
    if (auto version = json.find("version"); version != json.end() && version->is_string())
        config->version = version->get<std::string>();
    auto texts = json.find("language");
    if (texts == json.end() || !texts->is_object()) return config;
    for (const auto& [key, value] : texts->items()) {
        if (value.is_null()) continue;
        // Values that are no strings are kept as their JSON text: the number 5 becomes "5" and
        // true becomes "true".
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (text.empty()) {
            engine::Log::Info("多语言, key = {}的网络配置数据有误", key);
            continue;
        }
        config->dic[key] = std::move(text);
    }
    return config;
}

// Merges into the pack named by the event, which need not be the current language. Keys that the
// reply lacks stay as they are, so a reply may hold just the changes.
void LanguageProxy::OnFinishLoadLanguageConfig(const std::any& args) {
    const auto* finished = std::any_cast<GameEventArgs::FinishLoadLanguageConfigArgs>(&args);
    if (!finished || !finished->config || finished->config->dic.empty() || !saveData) return;
    NetLanguageData& pack = saveData->languageDic[finished->languageKey];
    if (!finished->config->version.empty()) pack.languageVersion = finished->config->version;
    int added = 0;
    int updated = 0;
    for (const auto& [key, text] : finished->config->dic) {
        // A key already present counts as updated even if its text is the same: three keys, one of
        // them new, log 1 added and 2 updated.
        auto [at, inserted] = pack.dic.insert_or_assign(key, text);
        ++(inserted ? added : updated);
    }
    engine::Log::Info("更新多语言{}, 本次新增{}条, 更新{}条, 语言包总共{}条数据", finished->languageKey, added, updated,
                      pack.dic.size());
    WriteToFile();
}

std::string UITextTools::AddStyleSymbol(std::string_view text, TextStyle style) {
    if (style == TextStyle::b) return fmt::format("<b>{}</b>", text);
    if (style == TextStyle::i) return fmt::format("<i>{}</i>", text);
    return std::string(text);
}

// Each step wraps the result of the one before, so the last item ends up outermost: "x" with b,
// then i, gives "<i><b>x</b></i>", and colours go around all styles.
std::string UITextTools::AddSymbols(std::string_view text, std::initializer_list<TextStyle> styles,
                                    std::initializer_list<glm::vec4> colours) {
    std::string result(text);
    for (TextStyle style : styles)
        result = AddStyleSymbol(result, style);
    for (const glm::vec4& colour : colours)
        result = AddColorSymbol(result, colour);
    return result;
}

std::string UITextTools::AddColorSymbol(std::string_view text, const glm::vec4& colour) {
    return fmt::format("<color=#{}>{}</color>", EncodeColor32(colour), text);
}

namespace {

// Two hex digits as a fraction of 255: "80" is 8 * 16 + 0 = 128, about 0.502. A pair that runs
// past the end of the text gives 0.
float HexPair(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) return 0;
    using Hex = UITextTools::HexTools;
    return static_cast<float>(Hex::HexToDecimal(text[at]) * 16 + Hex::HexToDecimal(text[at + 1])) / 255.0f;
}

// Rounded to the nearest integer, halves to even.
int RoundByte(float value) {
    return static_cast<int>(std::nearbyint(value * 255.0f));
}

} // namespace

// The digits start one past `index`: in "[80]" with index 0 they are the 8 and the 0.
float UITextTools::ParseAlpha(std::string_view text, std::size_t index) {
    return std::clamp(HexPair(text, index + 1), 0.0f, 1.0f);
}

glm::vec4 UITextTools::ParseColor24(std::string_view text, std::size_t offset) {
    return {HexPair(text, offset), HexPair(text, offset + 2), HexPair(text, offset + 4), 1.0f};
}

// The alpha pair follows the three colour pairs, so a text with only six digits after `offset`
// gives alpha 0.
glm::vec4 UITextTools::ParseColor32(std::string_view text, std::size_t offset) {
    return {HexPair(text, offset), HexPair(text, offset + 2), HexPair(text, offset + 4), HexPair(text, offset + 6)};
}

std::string UITextTools::EncodeColor24(const glm::vec4& colour) {
    return ColorTools::EncodeColor24(colour);
}

std::string UITextTools::EncodeColor(std::string_view text, const glm::vec4& colour) {
    return fmt::format("[c][{}]{}[-][/c]", EncodeColor24(colour), text);
}

// Clamped after rounding, so values outside 0 to 1 still give two digits: 0.5 becomes 127.5, then
// 128, "80", and 1.2 becomes "FF".
std::string UITextTools::EncodeAlpha(float a) {
    return HexTools::DecimalToHex8(static_cast<std::uint32_t>(std::clamp(RoundByte(a), 0, 255)));
}

std::string UITextTools::EncodeColor32(const glm::vec4& colour) {
    return ColorTools::EncodeColor32(colour);
}

std::uint32_t UITextTools::HexTools::ColorToInt(const glm::vec4& colour) {
    return ColorTools::ColorToInt(colour);
}

glm::vec4 UITextTools::HexTools::IntToColor(std::uint32_t value) {
    return ColorTools::IntToColor(value);
}

int UITextTools::HexTools::HexToDecimal(char ch) {
    return ColorTools::HexToDecimal(ch);
}

char UITextTools::HexTools::DecimalToHexChar(int value) {
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= 15) return static_cast<char>('A' + value - 10);
    return 'F';
}

// Keeps the low byte and pads to two digits: 10 gives "0A", 0x1FF gives "FF".
std::string UITextTools::HexTools::DecimalToHex8(std::uint32_t value) {
    return fmt::format("{:02X}", value & 0xFF);
}

std::string UITextTools::HexTools::DecimalToHex24(std::uint32_t value) {
    return ColorTools::DecimalToHex24(value);
}

std::string UITextTools::HexTools::DecimalToHex32(std::uint32_t value) {
    return ColorTools::DecimalToHex32(value);
}

} // namespace pv
