#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/scene/Component.h"

namespace pv {

ENGINE_ENUM(ImageShowCheckerViewType, std::int32_t, none = 0, gallery = 1, daily = 2, mypainting = 3);

/// On a picture list item: reports the funnel step "show" once the item has been wholly inside the area between the
/// list's top bar and the home window's bottom menu for one continuous second, once per picture ever. Main thread.
class StatisticsImageShowChecker : public engine::Component {
public:
    using Corners = std::array<glm::vec3, 4>;
    /// The area items must lie in, for a view type: corners bottom-left, top-left, top-right, bottom-right in world
    /// space. The home screens fill it; none keeps the previous area.
    static inline engine::Delegate<std::optional<Corners>(ImageShowCheckerViewType)> targetArea;

    void ResetData();
    /// `notLock`: the picture needs no unlocking.
    void SetPicName(const std::string& picName, bool notLock);
    /// 0 gallery, 1 daily, 2 my paintings; other values report nothing.
    void SetWindowType(int picViewType, const std::string& typeClass);
    void OnPicLoadFinish(bool res) { isLoadPicFinish = res; }
    int GetFunnel_Scenes() const;
    /// Whether the item's corners lie inside the area, with a small tolerance.
    static bool IsInside(const Corners& item, const Corners& area);

    std::string picName;
    bool notLock = true;
    std::string typeClass;
    ImageShowCheckerViewType viewType = ImageShowCheckerViewType::none;
    bool isLoadPicFinish = false;
    bool hasRecordShow = false;
    float mCheckStep = 1;
    float mCurSumTime = 0;

protected:
    void LateUpdate() override;

private:
    void CheckShowRecord();
    Corners m_Target{};
};

} // namespace pv
