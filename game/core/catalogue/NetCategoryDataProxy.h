#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/catalogue/PicData.h"

namespace pv {

struct NetCategorySaveData : BaseSaveData {
    /// The server's tab order.
    std::vector<int> classList;
    /// Every category the server ever named; it only grows.
    std::vector<SharedRecord<PictureClass>> picClassMap;

    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("classList", classList);
        fields("picClassMap", picClassMap);
    }
};

/// The gallery's categories and their tab order: the server's (from two remote settings), else the last stored,
/// else the built-in defaults. Main thread.
class NetCategoryDataProxy : public BaseDataProxy {
public:
    std::string GetSaveFolder() const override { return "/NetConfig/"; }
    BaseSaveData* GetSaveData() override { return m_categorySaveData.get(); }

    /// Applies "set_func_category_name_id" then "set_func_category_list", then raises Data_PicClassListChanged.
    void UpdateCategoryDataFromGroupConfig();
    std::shared_ptr<PictureClass> GetPicClassById(int id) const;
    /// The first with that name, the server's before the defaults.
    std::shared_ptr<PictureClass> GetPicClassByName(const std::string& name) const;
    std::vector<std::shared_ptr<PictureClass>> GetAllPicClass() const;
    const std::vector<int>& GetAllPicClassIds() const;

    /// The map setting: "name,id" entries joined by "|"; unreadable pieces are skipped.
    void ApplyClassMap(const std::optional<std::string>& value);
    /// The order setting: ids joined by ","; an order with no usable id changes nothing.
    void ApplyClassOrder(const std::optional<std::string>& value);

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { m_categorySaveData = ParseSaveData<NetCategorySaveData>(text); }
    void OnRemake() override { m_categorySaveData = std::make_unique<NetCategorySaveData>(); }
    void OnDataFinished() override;

private:
    std::unique_ptr<NetCategorySaveData> m_categorySaveData;
    engine::OrderedMap<int, std::shared_ptr<PictureClass>> m_defaultClassMap;
    engine::OrderedMap<int, std::shared_ptr<PictureClass>> m_netClassMap;
    std::vector<int> m_defaultPicClassList;
    bool m_Parsed = false;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
