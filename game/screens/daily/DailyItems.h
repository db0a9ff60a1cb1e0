#pragma once

// The rows of the daily tab: the record of one row, today's picture as the big row with its month and day, a grid
// picture with its day, and a month's header. The picture rows are the gallery's picture cells with the date added.
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "game/screens/list/GalleryListItemData.h"
#include "game/screens/list/GalleryMainListItem.h"

namespace engine::ui {
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

/// One row of the daily tab. Picture rows carry the gallery's cell record, which is what their view is bound to.
struct DailyData {
    ENGINE_NESTED_ENUM(DailyDataType, std::int32_t, BigPic = 0, DoublePics = 1, Month = 2);

    glm::vec2 itemSize{0.0f};
    DailyDataType m_currentType = DailyDataType::DoublePics;
    std::shared_ptr<GalleryListItemData> item;
    /// A month header's date: the unlock date-time of the month's first picture.
    engine::DateTime m_dt;
    std::vector<std::string> m_picList;

    /// Empty without a picture.
    std::string GetPicName() const { return item ? item->GetPicName() : std::string(); }
    PicViewType GetPicViewType() const { return item ? item->GetPicViewType() : PicViewType::Gallery; }
};

/// The day of the month of a grid picture.
class DailyPicDateComp : public engine::Component {
public:
    engine::Handle<engine::ui::Label> m_dateText;

    void SetDailyDate(const std::shared_ptr<IPicData>& picData);
    void SetDailyDate(const engine::DateTime& date);
    void Describe(engine::Fields& fields) override;
};

/// Today's picture, large, with its month and day. Once its thumbnail has shown, the home window's daily dot goes.
class DailyBigPicItem : public GalleryMainListItem {
public:
    engine::Handle<engine::ui::Label> month, day;

    void SetDailyDate(const std::shared_ptr<IPicData>& picData);
    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRefreshData(int index, const std::any& data) override;
    void OnRefresh() override;

private:
    void OnTextureLoadFinish(bool success);
};

/// A picture of the grid under its month, with its day.
class DailyTotalListItem : public GalleryMainListItem {
public:
    engine::Handle<DailyPicDateComp> picDateComp;

    void Describe(engine::Fields& fields) override;

protected:
    void OnRefreshData(int index, const std::any& data) override;
    void OnRefresh() override;
};

/// A month's header: "{0} {1}", the month's localised name and the year.
class DailyMonthItem : public ScrollViewItem {
public:
    engine::Handle<engine::ui::Label> m_text;
    engine::Handle<engine::ui::RectTransform> m_scaleRect;

    /// "January" to "December" for 1 to 12, any other number as its digits; translated with `localization`.
    static std::string GetFullMonthString(int month, bool localization);
    /// "Jan" to "Dec", or "jan" to "dec" without `upperLetter`.
    static std::string GetSimpleMonthString(int month, bool upperLetter, bool localization);
    const std::string& Text() const;
    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRefreshData(int index, const std::any& data) override;
    void OnRefresh() override { RefreshUI(); }

private:
    void RefreshUI();
    std::shared_ptr<DailyData> itemData;
};

} // namespace pv
