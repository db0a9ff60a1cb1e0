#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/motion/Curve.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/Trail.h"
#include "engine/scene/Component.h"
#include "framework/runtime/util/ObjectPool.h"
#include "framework/ui/widgets/BaseEffect.h"
#include "game/paint/control/IPaintBucketEffect.h"

namespace engine {
class Camera;
class Object;
} // namespace engine

namespace pv {

class Room;

/// A glowing head with a trail behind it that flies, on a curve, from where the bucket was used to its cluster, and
/// calls back on arrival. Pooled. Main thread only.
class PaintBucketEffectItem : public engine::Component, public engine::MeshSource, public IPoolObject {
public:
    struct VerticalMoveParamInfo {
        float distMultiplier = 0.3f;
        float clampMin = 0.5f;
        float clampMax = 2.0f;
        void Describe(engine::Fields& fields) {
            fields("distMultiplier", distMultiplier)("clampMin", clampMin)("clampMax", clampMax);
        }
    };
    struct MoveInfo {
        glm::vec3 startPos{0};
        glm::vec3 endPos{0};
        /// The average way of all the flights of one fill, which this one bends away from.
        glm::vec3 medianDir{0};
    };
    enum class State { None = 0, Moving = 1 };
    using FinishCallback = engine::Delegate<void(PaintBucketEffectItem&, std::shared_ptr<BucketEffectPaintData>)>;

    // Template settings.
    /// World units per second.
    float moveSpeed = 9;
    /// The sideways offset over the flight, 0 to 1.
    engine::Curve moveCurve = engine::Curve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
    VerticalMoveParamInfo verticalMoveParams;
    /// The trail, in world units and seconds; the head is a soft dot of `headSize`.
    float trailTime = 0.35f;
    float trailWidth = 0.22f;
    float headSize = 0.45f;

    void Play(const MoveInfo& moveInfo, std::shared_ptr<BucketEffectPaintData> data, FinishCallback onFinish);
    void SetColor(glm::vec4 color);
    bool IsMoving() const { return m_State == State::Moving; }
    /// A moving item stops where it is and goes back to its pool without calling back.
    void ForceStop();
    void UseFinished();
    void PrepareMove();
    void _UpdateMove(float dt);

    const MoveInfo& moveInfo() const { return m_MoveInfo; }
    glm::vec3 moveVerticalVector() const { return m_MoveVerticalVector; }
    float moveDuration() const { return m_MoveDuration; }

    void BuildMesh(engine::Mesh& mesh) const override;
    void Describe(engine::Fields& fields) override;

    void OnSpawn() override;
    void OnUnspawn() override { ResetData(); }
    int PreInitCountInPool() const override { return 10; }
    int IncreaseCountInPool() const override { return 1; }
    int MaxCountInPool() const override { return -1; }
    engine::Object* AttachedEngineObject() override { return &gameObject(); }
    PoolContext* poolContext() override { return &m_PoolContext; }
    void SetPoolContext(PoolContext context) override { m_PoolContext = std::move(context); }

    MoveInfo m_MoveInfo;
    std::shared_ptr<BucketEffectPaintData> m_CustomData;
    FinishCallback m_OnFinish;
    State m_State = State::None;

protected:
    void Update() override;

private:
    void ResetData();

    engine::Trail m_TrailRenderer;
    glm::vec4 m_Color{1};
    glm::vec3 m_MoveVerticalVector{0};
    float m_MoveDuration = 0;
    float m_MoveLerpT = 0;
    PoolContext m_PoolContext;
};

/// The bucket: instead of filling a colour's rooms at once, it groups them into a few clusters, flies a trail from
/// the bucket to each cluster and fills a cluster when its trail lands. A component beside the paint controller, which
/// alone calls it. Main thread only.
class PaintBucketEffectController : public engine::Component, public IPaintBucketEffect {
public:
    // Template settings.
    engine::Handle<engine::Object> effectTemplate;
    /// The most clusters wanted.
    int maxEffectCount = 15;

    bool IsEnable() const override { return enabled(); }
    /// False while a fill flies or the canvas moves; otherwise the view goes back to the whole picture and the
    /// trails leave, and `onPaint` fills each cluster as its trail lands.
    bool PlayEffect(const std::vector<std::shared_ptr<Room>>& totalRooms, glm::vec3 startWorldPos, glm::vec4 color,
                    std::function<void(const BucketEffectPaintData&)> onPaint) override;
    /// Stops the launches and returns every flying item to its pool, without filling what it carried; the fill
    /// counts as over.
    void DoReset() override;

    /// Clusters of rooms near each other, at most `maxEffectCount` when ten passes of growing reach allow.
    static std::vector<std::shared_ptr<BucketEffectPaintData>>
    PartitionRooms(const std::vector<std::shared_ptr<Room>>& totalRooms, int maxEffectCount);
    static std::vector<std::shared_ptr<BucketEffectPaintData>>
    _DoPartitionRooms(const std::vector<std::shared_ptr<Room>>& rooms, float distance);
    static glm::vec3 _CalcMedianDir(const std::vector<std::shared_ptr<BucketEffectPaintData>>& clusters,
                                    glm::vec3 start);

    std::size_t LauncherCount() const { return m_CurrentCoroutineList.size(); }
    std::size_t FlyingCount() const { return m_CurrentPlayingEffectItems.size(); }
    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;

private:
    static engine::Routine _DoPlayEffect(engine::Handle<PaintBucketEffectController> self,
                                         std::shared_ptr<std::vector<std::shared_ptr<BucketEffectPaintData>>> clusters,
                                         glm::vec3 start, glm::vec3 medianDir, glm::vec4 color,
                                         std::function<void(const BucketEffectPaintData&)> onPaint);
    static engine::Routine
    _PlayEffectProcess(engine::Handle<PaintBucketEffectController> self,
                       std::shared_ptr<std::vector<std::shared_ptr<BucketEffectPaintData>>> clusters, glm::vec3 start,
                       glm::vec3 medianDir, glm::vec4 color, std::function<void(const BucketEffectPaintData&)> onPaint);
    void Finish();

    std::vector<engine::RoutineHandle> m_CurrentCoroutineList;
    engine::RoutineHandle m_PlayRoutine;
    std::vector<engine::Handle<PaintBucketEffectItem>> m_CurrentPlayingEffectItems;
    // The gaps between launches; seeded, so that a fill looks the same each time.
    engine::Random m_Random{7};
};

/// A camera that sees what the main camera sees but draws only the effect layers, over the canvas.
class PaintOverlayEffectCamera : public engine::Component {
public:
    /// The layer of the paint scene's effects, which only this camera draws.
    static constexpr int kEffectLayer = 9;

    std::uint32_t effLayerMask = 0;
    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CopyMain(engine::Camera& camera);
    engine::Handle<engine::Camera> m_Camera;
};

/// A pooled particle effect that goes back to its pool when it stops.
class PoolEffect : public BaseEffect, public IPoolObject {
public:
    void OnSpawn() override {}
    void OnUnspawn() override {}
    int PreInitCountInPool() const override { return 1; }
    int IncreaseCountInPool() const override { return 1; }
    int MaxCountInPool() const override { return -1; }
    engine::Object* AttachedEngineObject() override { return &gameObject(); }
    PoolContext* poolContext() override { return &m_PoolContext; }
    void SetPoolContext(PoolContext context) override { m_PoolContext = std::move(context); }

protected:
    void OnStop() override;

private:
    PoolContext m_PoolContext;
};

} // namespace pv
