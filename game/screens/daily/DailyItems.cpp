/*
 * Puts dates and month names on the rows of a daily list. The two picture cells let the gallery
 * cell they extend run first, then read the record back through ItemData(), so the date follows
 * the picture the base holds after its call. The big cell also listens for the end of its
 * thumbnail load, which clears the daily dot's flag. The month header unpacks its own record and
 * builds its text from static name lookups that other code can call too.
 */
#include "game/screens/daily/DailyItems.h"

#include <array>
#include <cctype>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/GlobalData.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/list/BasePictureComp.h"
#include "game/services/analytics/StatisticsImageShowChecker.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, DailyPicDateComp);
ENGINE_REGISTER_CLASS(engine::Component, DailyBigPicItem);
ENGINE_REGISTER_CLASS(engine::Component, DailyTotalListItem);
ENGINE_REGISTER_CLASS(engine::Component, DailyMonthItem);

namespace {

// Index 0 is January, so the lookups subtract one. The English words double as translation keys:
// changing a spelling changes the key that is looked up.
constexpr std::array<const char*, 12> kFullMonths = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kSimpleMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// ---- date of a grid picture ----

void DailyPicDateComp::Describe(engine::Fields& fields) {
    fields("m_dateText", m_dateText);
}

// Without a picture the label is emptied, so a cell bound again does not keep the day of its
// previous picture.
void DailyPicDateComp::SetDailyDate(const std::shared_ptr<IPicData>& picData) {
    if (picData)
        SetDailyDate(picData->GetUnlockDate());
    else if (m_dateText)
        m_dateText->SetText("");
}

// The day has no leading zero: 7 March shows "7".
void DailyPicDateComp::SetDailyDate(const engine::DateTime& date) {
    if (m_dateText) m_dateText->SetText(std::to_string(date.Day()));
}

// ---- big row ----

void DailyBigPicItem::Describe(engine::Fields& fields) {
    GalleryMainListItem::Describe(fields);
    fields("month", month)("day", day);
}

void DailyBigPicItem::OnInit() {
    // The row is drawn at the big-row size of this kind of device, with the thumbnail a square as high as the row.
    const glm::vec2 size = ListSizeHelper::Get_Orgin_DailyBig_Size(ListSizeHelper::GetListAdaptType());
    if (scaleRoot) scaleRoot->SetSizeDelta(size);
    // The square is the picture's first child. A child that is no RectTransform makes the cast
    // null and keeps its size.
    if (BasePictureComp* picture = pictureComp.Get(); picture && picture->transform().childCount() > 0)
        if (auto* square = dynamic_cast<engine::ui::RectTransform*>(picture->transform().GetChild(0)))
            square->SetSizeDelta({size.y, size.y});
    GalleryMainListItem::OnInit();
    // Set after the base OnInit, so this handler is the one in place when set-up ends.
    if (BasePictureComp* picture = pictureComp.Get())
        picture->SetFinishLoadTextureHandle(BasePictureComp::FinishHandle(this, &DailyBigPicItem::OnTextureLoadFinish));
}

void DailyBigPicItem::OnRefreshData(int index, const std::any& data) {
    GalleryMainListItem::OnRefreshData(index, data);
    SetDailyDate(ItemData() ? ItemData()->picData : nullptr);
}

void DailyBigPicItem::OnRefresh() {
    GalleryMainListItem::OnRefresh();
    SetDailyDate(ItemData() ? ItemData()->picData : nullptr);
}

// The default date only fills the gap when there is no picture; both labels are then emptied. A
// picture unlocked on 5 March gives the translated "March" and "5".
void DailyBigPicItem::SetDailyDate(const std::shared_ptr<IPicData>& picData) {
    const engine::DateTime date = picData ? picData->GetUnlockDate() : engine::DateTime();
    if (month) month->SetText(picData ? DataHelper::GetFullMonthString(date.Month(), true) : "");
    if (day) day->SetText(picData ? std::to_string(date.Day()) : "");
}

// The flag is cleared only when the load succeeded and the picture unlocked today; an older
// picture in the big row leaves it set. The show checker is told of every result, failures
// included.
void DailyBigPicItem::OnTextureLoadFinish(bool success) {
    const auto& record = ItemData();
    if (success && record && record->picData && GlobalData::CanShowDailyRedPoint() &&
        GameUtil::IsSameDay(record->picData->GetUnlockDate(), DataHelper::GetDate()))
        GlobalData::SetCanShowDailyRedPoint(false);
    if (StatisticsImageShowChecker* checker = showChecker.Get()) checker->OnPicLoadFinish(success);
}

// ---- grid picture ----

void DailyTotalListItem::Describe(engine::Fields& fields) {
    GalleryMainListItem::Describe(fields);
    fields("picDateComp", picDateComp);
}

void DailyTotalListItem::OnRefreshData(int index, const std::any& data) {
    GalleryMainListItem::OnRefreshData(index, data);
    if (picDateComp) picDateComp->SetDailyDate(ItemData() ? ItemData()->picData : nullptr);
}

void DailyTotalListItem::OnRefresh() {
    GalleryMainListItem::OnRefresh();
    if (picDateComp) picDateComp->SetDailyDate(ItemData() ? ItemData()->picData : nullptr);
}

// ---- month header ----

void DailyMonthItem::Describe(engine::Fields& fields) {
    fields("m_text", m_text)("m_scaleRect", m_scaleRect);
}

// Month 3 reads index 2, "March"; month 13 becomes "13". With localization the digits go through
// the translation lookup as well.
std::string DailyMonthItem::GetFullMonthString(int month, bool localization) {
    const std::string key =
        month >= 1 && month <= 12 ? kFullMonths[static_cast<std::size_t>(month - 1)] : std::to_string(month);
    return localization ? DataHelper::GetLocalizationText(key) : key;
}

std::string DailyMonthItem::GetSimpleMonthString(int month, bool upperLetter, bool localization) {
    std::string key =
        month >= 1 && month <= 12 ? kSimpleMonths[static_cast<std::size_t>(month - 1)] : std::to_string(month);
    // Lowering comes before the translation, so "mar" and "Mar" are separate keys. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    if (!upperLetter)
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return localization ? DataHelper::GetLocalizationText(key) : key;
}

void DailyMonthItem::OnInit() {
    ScrollViewItem::OnInit();
    const float scale = ListSizeHelper::Get_Real_OneRawItem_Scale(ListSizeHelper::GetListAdaptType());
    if (m_scaleRect) m_scaleRect->SetLocalScale({scale, scale, 1});
}

void DailyMonthItem::OnRefreshData(int, const std::any& data) {
    // The pointer form of any_cast gives null instead of throwing when data holds another type. It
    // has to hold exactly a shared_ptr to DailyData, which is what the window passes for month
    // rows.
    const auto* record = std::any_cast<std::shared_ptr<DailyData>>(&data);
    itemData = record ? *record : nullptr;
    RefreshUI();
}

void DailyMonthItem::RefreshUI() {
    if (!itemData || !m_text) return;
    // Only the month's name is translated; the pattern is fixed. A date in March 2024 gives "March
    // 2024" in English.
    m_text->SetText(LocalizationAgent::FormatTolerant(
        "{0} {1}", {GetFullMonthString(itemData->m_dt.Month(), true), std::to_string(itemData->m_dt.Year())}));
}

const std::string& DailyMonthItem::Text() const {
    // The result is a reference, so the case without a label needs a string that outlives the
    // call.
    static const std::string none;
    return m_text ? m_text->text() : none;
}

} // namespace pv
