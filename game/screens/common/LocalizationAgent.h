#pragma once

// Translated labels. A LocalizationAgent puts the translation of its key into the label on its object, with an
// optional prefix, suffix, arguments ({0}, {1} ...) and style, and translates again whenever the translations are
// (re)loaded, until it is destroyed. TText is a label that carries a shared style id for authoring, and
// TTextStyleConfigData the table of those styles. Main thread only.

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "framework/runtime/core/CEventManager.h"
#include "game/core/data/LanguageProxy.h"

namespace pv {

ENGINE_ENUM(FontStyleType, std::int32_t, noStyle = -1, font1 = 1, font2 = 2, font3 = 3, font4 = 4, font5 = 5, font6 = 6,
            font7 = 7, font8 = 8, font9 = 9, font10 = 10, font11 = 11, font12 = 12, font13 = 13, font14 = 14);

/// A label with the id of a shared text style; it draws as a plain label.
class TText : public engine::ui::Label {
public:
    FontStyleType styleId = FontStyleType::noStyle;
    void Describe(engine::Fields& fields) override;
};

/// One shared text style, as the style table authors it.
struct TTextStyleConfig {
    FontStyleType type = FontStyleType::noStyle;
    std::string font;
    std::int32_t fontStyle = 0;
    int fontSize = 0;
    glm::vec4 fontColor{1};
    void Describe(engine::Fields& fields) {
        fields("type", type)("font", font)("fontStyle", fontStyle)("fontSize", fontSize)("fontColor", fontColor);
    }
};

/// The style table: authoring data that the game does not read while it runs.
struct TTextStyleConfigData {
    std::vector<TTextStyleConfig> list;
    void Describe(engine::Fields& fields) { fields("list", list); }
};

class LocalizationAgent : public engine::Component {
public:
    std::string textKey;
    /// Take the label's authored text as the key.
    bool useTextContentForKey = false;
    /// Translate as soon as the agent is made.
    bool doOnAwake = false;
    TextStyle textStyle = TextStyle::None;
    std::string prefix;
    std::string suffix;
    std::vector<std::string> param;
    /// In Chinese, spaces become no-break spaces so that lines break between characters only.
    bool m_replaceSpace = false;

    virtual void SetText(std::string prefix_, std::string textKey_, std::string suffix_,
                         std::vector<std::string> args_);
    /// No prefix and no suffix (the stored ones are cleared).
    void SetText(std::string textKey_, std::vector<std::string> args_ = {});
    /// The translation in the current language; the key itself when there is none.
    static std::string GetText(const std::string& key);
    void DoLocalization();

    /// Puts args into {0}, {1} ... of text. "{{" and "}}" stand for single braces; any other brace, and a
    /// placeholder without an argument, is kept as it stands, so a faulty translation still shows.
    static std::string FormatTolerant(const std::string& text, const std::vector<std::string>& args);

    engine::ui::Label* label() const { return m_Label.Get(); }

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FindLabel();
    void OnLanguageLoaded(const std::any&);

    engine::Handle<engine::ui::Label> m_Label;
    EventHandler m_OnLanguageLoaded;
    bool m_IsInit = false;
    bool m_IsGetTextKeyOnLabel = false;
    bool m_IsDoneOnAwake = false;
};

} // namespace pv
