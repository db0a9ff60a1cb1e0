/*
 * Keeps the values and the actions of a window's context data in two separate maps, so one key may
 * hold both a value and an action, and also turns package paths into template names. The map
 * constructors write through Set, so its rules for keys hold for their entries too.
 */
#include "framework/ui/windows/UIWindowDefine.h"

namespace pv {

UIWindowContextData::UIWindowContextData(const std::map<std::string, std::any>& dataDic) : name("hello") {
    for (const auto& [key, value] : dataDic)
        Set(key, value);
}

UIWindowContextData::UIWindowContextData(std::string dataName, std::any value,
                                         const std::map<std::string, std::any>& dataDic)
    : name(std::move(dataName)), data(std::move(value)) {
    for (const auto& [key, entry] : dataDic)
        Set(key, entry);
}

// Gives a copy, so changing the result leaves the stored value alone. An empty result may also be
// a stored empty value; ContainsKey tells the two apart.
std::any UIWindowContextData::operator[](std::string_view key) const {
    if (key.empty()) return {};
    auto found = m_DicDatas.find(key);
    return found == m_DicDatas.end() ? std::any() : found->second;
}

void UIWindowContextData::Set(std::string_view key, std::any value) {
    if (key.empty()) return;
    m_DicDatas.insert_or_assign(std::string(key), std::move(value));
}

void UIWindowContextData::Remove(std::string_view key) {
    // Needs no check for an empty key, since Set never stores one.
    if (auto found = m_DicDatas.find(key); found != m_DicDatas.end()) m_DicDatas.erase(found);
}

bool UIWindowContextData::ContainsKey(std::string_view key) const {
    return !key.empty() && m_DicDatas.find(key) != m_DicDatas.end();
}

void UIWindowContextData::AddAction(std::string_view key, Action action) {
    // An empty action is ignored, not stored: it leaves an earlier action under the key in place,
    // and only RemoveAction clears that.
    if (key.empty() || !action) return;
    m_DicActions.insert_or_assign(std::string(key), std::move(action));
}

void UIWindowContextData::RemoveAction(std::string_view key) {
    if (auto found = m_DicActions.find(key); found != m_DicActions.end()) m_DicActions.erase(found);
}

bool UIWindowContextData::ContainsActionKey(std::string_view key) const {
    return !key.empty() && m_DicActions.find(key) != m_DicActions.end();
}

Action UIWindowContextData::GetAction(std::string_view key) const {
    if (key.empty()) return {};
    auto found = m_DicActions.find(key);
    return found == m_DicActions.end() ? Action() : found->second;
}

std::string UIResourceDefine::TemplateNameOfPath(std::string_view packagePath) {
    constexpr std::string_view kBundleRoot = "Assets/BundleRes/";
    if (packagePath.starts_with(kBundleRoot)) packagePath.remove_prefix(kBundleRoot.size());
    // Only a template's own extension goes: a class's full name has dots of its own ("pv.AttentionWindow").
    for (std::string_view extension : {".yaml", ".json"}) {
        // Both extensions are tried in this order, so "A.json.yaml" becomes "A" but "A.yaml.json"
        // becomes "A.yaml".
        if (packagePath.ends_with(extension)) packagePath.remove_suffix(extension.size());
    }
    return std::string(packagePath);
}

} // namespace pv
