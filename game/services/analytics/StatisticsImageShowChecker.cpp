/*
 * Times how long a list item's picture stays in view and reports the funnel step show after an
 * unbroken mCheckStep seconds. SetPicName starts a new picture and clears the view type and load
 * flag, so SetWindowType and OnPicLoadFinish must come after it or LateUpdate keeps returning
 * early. Whether a picture was already reported is read from the funnel's own record through
 * CheckShowRecord, so a reused row picks up the right state with its new name.
 */
#include "game/services/analytics/StatisticsImageShowChecker.h"

#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/services/analytics/StatisticsImageFunnel.h"
#include "game/services/analytics/StatisticsLiquidity.h"

namespace pv {

// List rows carry it in their templates.
ENGINE_REGISTER_CLASS(engine::Component, StatisticsImageShowChecker);

namespace {

// Absorbs float rounding at the edges: with the area's left side at 1.0, an item at 0.99995 still
// counts as inside.
constexpr float kTolerance = 0.0001f;

} // namespace

// The empty name is enough to keep LateUpdate idle; the timer and hasRecordShow keep their values
// until SetPicName sets them again.
void StatisticsImageShowChecker::ResetData() {
    picName.clear();
    isLoadPicFinish = false;
    viewType = ImageShowCheckerViewType::none;
}

void StatisticsImageShowChecker::SetPicName(const std::string& name, bool pictureNeedsNoUnlock) {
    isLoadPicFinish = false;
    viewType = ImageShowCheckerViewType::none;
    picName = name;
    notLock = pictureNeedsNoUnlock;
    mCurSumTime = 0;
    CheckShowRecord();
}

// Shifts the index by one because 0 means none: 2 becomes mypainting, and GetFunnel_Scenes then
// returns 3.
void StatisticsImageShowChecker::SetWindowType(int picViewType, const std::string& listClass) {
    typeClass = listClass;
    viewType = picViewType >= 0 && picViewType <= 2 ? static_cast<ImageShowCheckerViewType>(picViewType + 1)
                                                    : ImageShowCheckerViewType::none;
}

int StatisticsImageShowChecker::GetFunnel_Scenes() const {
    const int type = static_cast<int>(viewType);
    return type >= 1 && type <= 3 ? type : 0;
}

bool StatisticsImageShowChecker::IsInside(const Corners& item, const Corners& area) {
    const auto atLeast = [](float a, float b) { return a >= b - kTolerance; };
    const auto atMost = [](float a, float b) { return a <= b + kTolerance; };
    return atLeast(item[0].x, area[0].x) && atLeast(item[0].y, area[0].y) && atLeast(item[1].x, area[1].x) &&
           atMost(item[1].y, area[1].y) && atMost(item[2].x, area[2].x) && atMost(item[2].y, area[2].y) &&
           atMost(item[3].x, area[3].x) && atLeast(item[3].y, area[3].y);
}

void StatisticsImageShowChecker::CheckShowRecord() {
    hasRecordShow = picName.empty() ||
                    StatisticsHelper::ImageFunnel::IsPicExistOperation(picName, StatisticsImageOperateType::show);
}

void StatisticsImageShowChecker::LateUpdate() {
    if (!gameObject().activeInHierarchy() || picName.empty() || hasRecordShow ||
        viewType == ImageShowCheckerViewType::none || !isLoadPicFinish)
        return;
    const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(&gameObject().transform());
    if (!rect) return;
    if (targetArea)
        if (auto area = targetArea(viewType)) m_Target = *area;
    // One frame outside drops the whole sum: after 0.9 seconds in view, the count starts again
    // from 0.
    if (IsInside(rect->GetWorldCorners(), m_Target))
        mCurSumTime += engine::Time::deltaTime();
    else
        mCurSumTime = 0;
    if (mCurSumTime < mCheckStep) return;
    mCurSumTime = 0;
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle_Show(picName, GetFunnel_Scenes(), notLock, typeClass);
    StatisticsHelper::Liquidity::CheckPictureAction(Action_LiquidityPicRecord::show, picName);
    // Reads the record back, so a step that was stored ends the checks for this item.
    CheckShowRecord();
}

} // namespace pv
