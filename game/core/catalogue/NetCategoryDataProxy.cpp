/*
 * Combines the server's categories with built-in defaults and answers lookups by id, by name and
 * in tab order. Two optional setting texts supply the names and the order, and both are written
 * into the save data, so a later run starts from the last ones received. The settings may arrive
 * before or after the stored data is parsed: OnInit handles the later case through an event,
 * OnDataFinished the earlier one. Categories in m_netClassMap share their records with the saved
 * list.
 */
#include "game/core/catalogue/NetCategoryDataProxy.h"

#include "engine/core/Text.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/ServerConfig.h"

namespace pv {

void NetCategoryDataProxy::OnInit() {
    ConfigDataProxy::AddDefaultPictureClass(&m_defaultClassMap);
    ConfigDataProxy::AddDefaultClassList(&m_defaultPicClassList);
    GameEventManager::RegistEvent(GameEventType::Data_RefreshNetGlobalConfig,
                                  EventHandler::Bind(m_Alive, [this](const std::any&) {
                                      // Before parsing there is no save data to write into;
                                      // OnDataFinished applies the settings then.
                                      if (m_Parsed) UpdateCategoryDataFromGroupConfig();
                                  }));
}

void NetCategoryDataProxy::OnDataFinished() {
    m_netClassMap.Clear();
    for (const auto& entry : m_categorySaveData->picClassMap) {
        // For a repeated id the last stored entry wins.
        if (auto* existing = m_netClassMap.Get(entry.ptr->id()))
            *existing = entry.ptr;
        else
            m_netClassMap.Insert(entry.ptr->id(), entry.ptr);
    }
    m_Parsed = true;
    if (ServerConfig::Instance().isReceivedConfig()) UpdateCategoryDataFromGroupConfig();
}

void NetCategoryDataProxy::UpdateCategoryDataFromGroupConfig() {
    // Names go in before the order and the event comes last, so listeners see both changes
    // together.
    ApplyClassMap(ServerConfigHelper::GetPicClassMap());
    ApplyClassOrder(ServerConfigHelper::GetPicClassConfig());
    GameEventManager::DispatchEvent(GameEventType::Data_PicClassListChanged);
}

void NetCategoryDataProxy::ApplyClassMap(const std::optional<std::string>& value) {
    if (!value || value->empty() || !m_categorySaveData) return;
    for (std::string_view piece : engine::Split(*value, '|', true)) {
        auto parts = engine::Split(piece, ',', true);
        // With "Sea,7|Birds|Sky,x" only Sea is taken: Birds has no id, and x doesn't parse,
        // becomes 0 and is refused below.
        if (parts.size() < 2) continue;
        const int id = engine::ParseInt(parts[1]).value_or(0);
        if (id <= 0) continue;
        if (auto* existing = m_netClassMap.Get(id)) {
            (*existing)->SetName(std::string(parts[0]));
            continue;
        }
        SharedRecord<PictureClass> entry;
        *entry.ptr = PictureClass(id, std::string(parts[0]));
        m_netClassMap.Insert(id, entry.ptr);
        m_categorySaveData->picClassMap.push_back(std::move(entry));
    }
}

void NetCategoryDataProxy::ApplyClassOrder(const std::optional<std::string>& value) {
    if (!value || value->empty() || !m_categorySaveData) return;
    std::vector<int> order;
    for (std::string_view part : engine::Split(*value, ',', true)) {
        const int id = engine::ParseInt(part).value_or(-1);
        // Zero is accepted here, so "5,x,0,8" gives 5, 0, 8.
        if (id >= 0) order.push_back(id);
    }
    if (!order.empty()) m_categorySaveData->classList = std::move(order);
}

std::shared_ptr<PictureClass> NetCategoryDataProxy::GetPicClassById(int id) const {
    // The server's entry hides a default with the same id.
    if (const auto* net = m_netClassMap.Get(id)) return *net;
    if (const auto* local = m_defaultClassMap.Get(id)) return *local;
    return nullptr;
}

std::shared_ptr<PictureClass> NetCategoryDataProxy::GetPicClassByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& [id, category] : m_netClassMap)
        if (category->name() == name) return category;
    for (const auto& [id, category] : m_defaultClassMap)
        if (category->name() == name) return category;
    return nullptr;
}

const std::vector<int>& NetCategoryDataProxy::GetAllPicClassIds() const {
    if (m_categorySaveData && !m_categorySaveData->classList.empty()) return m_categorySaveData->classList;
    return m_defaultPicClassList;
}

std::vector<std::shared_ptr<PictureClass>> NetCategoryDataProxy::GetAllPicClass() const {
    std::vector<std::shared_ptr<PictureClass>> list;
    // Ids that neither map knows are left out, so the result can be shorter than the id list.
    for (int id : GetAllPicClassIds())
        if (auto category = GetPicClassById(id)) list.push_back(std::move(category));
    return list;
}

} // namespace pv
