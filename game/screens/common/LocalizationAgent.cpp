/*
 * Shows the translation of a key on the label of the same object, and shows it again after a
 * language config has loaded. SetText stores the key, prefix, suffix and arguments before it
 * builds the text, and DoLocalization feeds the stored values back in, so a refresh repeats the
 * last request. Awake registers the refresh handler and OnDestroy removes it.
 */
#include "game/screens/common/LocalizationAgent.h"

#include <cctype>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, TText);
ENGINE_REGISTER_CLASS(engine::Component, LocalizationAgent);

void TText::Describe(engine::Fields& fields) {
    engine::ui::Label::Describe(fields);
    fields("styleId", styleId);
}

namespace {

bool IsChinese(const std::string& language) {
    return language == "ChineseSimplified" || language == "ChineseTraditional";
}

std::string CurrentLanguage() {
    const auto* language = DataManager::Instance().GetData<LanguageProxy>();
    return language ? language->CurrentLanguage() : LanguageProxy::SystemLanguage();
}

std::string ReplaceSpaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is fine for UTF-8, where the space byte never occurs inside a longer
    // character. Each space grows to two bytes, so the result can outgrow the reservation.
    for (char ch : text) {
        if (ch == ' ')
            out += "\xC2\xA0";
        else
            out += ch;
    }
    return out;
}

} // namespace

// Fills {n} from the arguments and copies whatever does not fit unchanged, without failing. With
// the single argument 7, "{0}/{1} {{x}}" becomes "7/{1} {x}".
std::string LocalizationAgent::FormatTolerant(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (ch == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (ch == '{') {
            std::size_t end = i + 1;
            // Takes at most four digits, which keeps std::stoul far from overflow; a longer number
            // does not meet its closing brace here and is copied as plain text.
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end - i <= 4)
                ++end;
            if (end > i + 1 && end < text.size() && text[end] == '}') {
                const std::size_t index = std::stoul(text.substr(i + 1, end - i - 1));
                if (index < args.size()) {
                    out += args[index];
                    // Lands on the closing brace, which the loop's own step then passes. The
                    // inserted argument is not scanned for placeholders.
                    i = end;
                    continue;
                }
            }
        }
        out += ch;
    }
    return out;
}

std::string LocalizationAgent::GetText(const std::string& key) {
    const auto* language = DataManager::Instance().GetData<LanguageProxy>();
    // Without language data the key itself is shown.
    return language ? language->GetText(key) : key;
}

void LocalizationAgent::Awake() {
    FindLabel();
    // Must run before the first localization, which replaces the label's text with the
    // translation; the flag keeps that translation from being read as a key later.
    if (useTextContentForKey && !m_IsGetTextKeyOnLabel && m_Label) {
        m_IsGetTextKeyOnLabel = true;
        textKey = m_Label->text();
    }
    if (doOnAwake && !m_IsDoneOnAwake) {
        m_IsDoneOnAwake = true;
        DoLocalization();
    }
    // Kept in a member so that OnDestroy can remove the same handler.
    m_OnLanguageLoaded = EventHandler(this, &LocalizationAgent::OnLanguageLoaded);
    GameEventManager::RegistEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_, m_OnLanguageLoaded);
}

void LocalizationAgent::OnDestroy() {
    GameEventManager::RemoveEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_, m_OnLanguageLoaded);
}

void LocalizationAgent::OnLanguageLoaded(const std::any&) {
    DoLocalization();
}

void LocalizationAgent::FindLabel() {
    if (m_IsInit && m_Label) return;
    m_IsInit = true;
    m_Label = engine::Handle<engine::ui::Label>(gameObject().GetComponent<engine::ui::Label>());
}

void LocalizationAgent::DoLocalization() {
    // The members are passed by value, so SetText moves from copies and can assign them back.
    if (!textKey.empty()) SetText(prefix, textKey, suffix, param);
}

void LocalizationAgent::SetText(std::string textKey_, std::vector<std::string> args_) {
    SetText({}, std::move(textKey_), {}, std::move(args_));
}

void LocalizationAgent::SetText(std::string prefix_, std::string textKey_, std::string suffix_,
                                std::vector<std::string> args_) {
    textKey = std::move(textKey_);
    prefix = std::move(prefix_);
    suffix = std::move(suffix_);
    param = std::move(args_);
    FindLabel();
    // The request is already stored, so a later refresh can still show it once there is a label.
    if (!m_Label) return;
    std::string text = GetText(textKey);
    // An empty translation blanks the label, and the prefix and suffix are dropped with it.
    if (text.empty()) {
        m_Label->SetText({});
        return;
    }
    if (!prefix.empty()) text = prefix + text;
    if (!suffix.empty()) text += suffix;
    // Done before the arguments go in, so spaces in the prefix and suffix are replaced while those
    // inside arguments stay ordinary.
    if (m_replaceSpace && IsChinese(CurrentLanguage())) text = ReplaceSpaces(text);
    // The prefix and suffix may hold placeholders too. Without arguments this step is skipped, and
    // doubled braces stay doubled.
    if (!param.empty()) text = FormatTolerant(text, param);
    m_Label->SetText(UITextTools::AddStyleSymbol(text, textStyle));
}

void LocalizationAgent::Describe(engine::Fields& fields) {
    fields("textKey", textKey);
    fields("useTextContentForKey", useTextContentForKey);
    fields("doOnAwake", doOnAwake);
    fields("textStyle", textStyle);
    fields("prefix", prefix);
    fields("suffix", suffix);
    fields("param", param);
    fields("m_replaceSpace", m_replaceSpace);
}

} // namespace pv
