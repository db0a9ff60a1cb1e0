#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace pv {

class Room;

/// One cluster of a bucket fill: its rooms, and the largest of them, where its trail flies to.
struct BucketEffectPaintData {
    std::vector<std::shared_ptr<Room>> rooms;
    std::shared_ptr<Room> targetRoom;
};

/// What the paint controller asks of the bucket effect, an optional component beside it that the paint screen
/// provides. Main thread.
class IPaintBucketEffect {
public:
    virtual ~IPaintBucketEffect() = default;

    virtual bool IsEnable() const = 0;
    /// False while a fill flies or the canvas moves; otherwise `onPaint` fills each cluster as its trail lands.
    virtual bool PlayEffect(const std::vector<std::shared_ptr<Room>>& totalRooms, glm::vec3 startWorldPos,
                            glm::vec4 color, std::function<void(const BucketEffectPaintData&)> onPaint) = 0;
    /// Stops every trail without filling what it carried.
    virtual void DoReset() = 0;
};

} // namespace pv
