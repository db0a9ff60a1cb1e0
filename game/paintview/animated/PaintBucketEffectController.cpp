/*
 * Plays the paint bucket effect: rooms are grouped into clusters, a glowing trail flies to each
 * cluster, and the cluster's rooms are handed to the paint callback when the trail lands.
 * PlayEffect takes a global flag, may wait for the view to reset, and starts a main routine, whose
 * launchers draw clusters from one shared list and send out pooled items. The flag falls when the
 * last item has arrived, or at once in DoReset. A camera that follows the main one draws the
 * effect layer, and a pooled effect returns itself when it stops.
 */
#include "game/paintview/animated/PaintBucketEffectController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "framework/runtime/util/PoolManager.h"
#include "game/paint/model/PaintUtil.h"
#include "game/paint/model/Room.h"
#include "game/paint/view/PaintDragCtrl.h"
#include "game/paintview/start/GameStartController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintBucketEffectItem);
ENGINE_REGISTER_CLASS(engine::Component, PaintBucketEffectController);
ENGINE_REGISTER_CLASS(engine::Component, PaintOverlayEffectCamera);
ENGINE_REGISTER_CLASS(engine::Component, PoolEffect);

namespace {

// The variable exists for its initializer: the comma expression names the layer during static
// initialization, before any object of this file is used.
const bool s_EffectLayerNamed = (engine::Layers::Define(PaintOverlayEffectCamera::kEffectLayer, "PaintEffect"), true);

// Clustering: the first reach is the closest two rooms plus this, and each pass that gives too many clusters adds
// the step.
constexpr float kReachStart = 50;
constexpr float kReachStep = 100;
constexpr int kMaxPasses = 10;
// Three streams of trails for many clusters, else two; each waits a little between its trails.
constexpr int kManyClusters = 11;
constexpr float kLaunchGapMin = 0.05f;
constexpr float kLaunchGapMax = 0.1f;
constexpr float kMinSpeed = 0.01f;
constexpr float kMinDuration = 0.01f;
constexpr float kZeroLength = 1e-5f;
constexpr int kHeadSides = 16;

// A turn by 90 degrees about z, to the right (clockwise) or to the left.
glm::vec3 Turn(glm::vec3 d, bool clockwise) {
    // For d = (1, 0, 0) clockwise gives (0, -1, 0) and the other way gives (0, 1, 0). The length
    // is kept, so callers have to normalise the result themselves.
    return clockwise ? glm::vec3(d.y, -d.x, d.z) : glm::vec3(-d.y, d.x, d.z);
}

} // namespace

// ---- the flying item ----

void PaintBucketEffectItem::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("moveSpeed", moveSpeed)("moveCurve", moveCurve)("verticalMoveParams", verticalMoveParams);
    fields("trailTime", trailTime)("trailWidth", trailWidth)("headSize", headSize);
    fields("sortingOrder", sort.order);
}

// Starts a flight. PrepareMove reads m_MoveInfo, so the info is stored first, and the state turns
// to Moving last, once the position, duration and bend are ready for Update and BuildMesh.
void PaintBucketEffectItem::Play(const MoveInfo& info, std::shared_ptr<BucketEffectPaintData> data,
                                 FinishCallback onFinish) {
    m_MoveInfo = info;
    m_CustomData = std::move(data);
    m_OnFinish = std::move(onFinish);
    PrepareMove();
    m_State = State::Moving;
}

void PaintBucketEffectItem::SetColor(glm::vec4 color) {
    m_Color = color;
    m_TrailRenderer.startColor = color;
    // The tail keeps the colour and loses only its alpha, so it fades out without shifting towards
    // black.
    m_TrailRenderer.endColor = glm::vec4(glm::vec3(color), 0);
}

// Ends a flight early and returns the item to its pool without calling the finish callback, so the
// rooms it carried are not reported.
void PaintBucketEffectItem::ForceStop() {
    if (!IsMoving()) return;
    m_State = State::None;
    UseFinished();
}

// An item that did not come from a pool has no putback and simply stays where it is.
void PaintBucketEffectItem::UseFinished() {
    if (m_PoolContext.putback) m_PoolContext.putback(this);
}

void PaintBucketEffectItem::ResetData() {
    // Dropping the data and the callback releases the rooms and captures they hold, so an idle
    // item keeps none of them alive.
    m_CustomData.reset();
    m_OnFinish = nullptr;
    m_State = State::None;
}

void PaintBucketEffectItem::OnSpawn() {
    // A reused item would otherwise still show the trail of its last flight.
    m_TrailRenderer.Clear();
}

void PaintBucketEffectItem::PrepareMove() {
    const glm::vec3 d = m_MoveInfo.endPos - m_MoveInfo.startPos;
    const float distance = glm::length(d);
    // The speed is constant, so the time grows with the way: 10 units at speed 5 take 2 seconds.
    // The lower bound on the speed avoids a division by zero.
    m_MoveDuration = distance / std::max(moveSpeed, kMinSpeed);
    // The trail bends away from where the other trails go: z of d x medianDir decides the side.
    const glm::vec3 median = m_MoveInfo.medianDir;
    // Example: flying along (1, 0, 0) with the median at (0, 1, 0) gives side = 1, so the bend
    // goes clockwise to (0, -1, 0), away from the median. With a single cluster the median lies
    // along the flight itself, side is 0, and the trail bends left.
    const float side = median.y * d.x - median.x * d.y;
    const glm::vec3 turned = Turn(d, side > 0);
    // The bend grows with the distance within its limits: with a multiplier of 0.5 and limits 1
    // and 3, a flight of 4 bends by 2 and one of 10 by 3. clampMin must not exceed clampMax, as
    // std::clamp requires.
    const float height = std::clamp(distance * verticalMoveParams.distMultiplier, verticalMoveParams.clampMin,
                                    verticalMoveParams.clampMax);
    const float length = glm::length(turned);
    // When start and end coincide there is no direction to normalise; a zero bend keeps NaN out of
    // the position.
    m_MoveVerticalVector = length > kZeroLength ? turned / length * height : glm::vec3(0);
    transform().SetPosition(m_MoveInfo.startPos);
    m_MoveLerpT = 0;
    m_TrailRenderer.lifetime = trailTime;
    m_TrailRenderer.startWidth = trailWidth;
    m_TrailRenderer.endWidth = 0;
    m_TrailRenderer.minVertexDistance = trailWidth * 0.25f;
    m_TrailRenderer.Clear();
}

void PaintBucketEffectItem::Update() {
    _UpdateMove(engine::Time::deltaTime());
    m_TrailRenderer.Update(engine::Time::time());
}

void PaintBucketEffectItem::_UpdateMove(float dt) {
    if (m_State != State::Moving) return;
    // For a flight of no length the duration is 0; the lower bound lets it finish after 0.01
    // seconds instead of dividing by zero.
    m_MoveLerpT += dt / std::max(m_MoveDuration, kMinDuration);
    const float t = std::clamp(m_MoveLerpT, 0.0f, 1.0f);
    // The curve shapes only the sideways bend, while progress towards the end stays linear in t.
    // It has to come back to 0 at t = 1, or the item lands beside endPos. Halfway from (0, 0) to
    // (10, 0) with a bend of (0, -2) and a curve value of 1, the item is at (5, -2).
    const float e = std::clamp(moveCurve.Evaluate(t), 0.0f, 1.0f);
    const glm::vec3 position =
        m_MoveInfo.startPos + (m_MoveInfo.endPos - m_MoveInfo.startPos) * t + m_MoveVerticalVector * e;
    transform().SetPosition(position);
    m_TrailRenderer.AddPoint(glm::vec2(position), engine::Time::time());
    if (m_MoveLerpT < 1) return;
    // The state is cleared before the callback runs, so a ForceStop or DoReset called from inside
    // it passes this item over and does not return it to the pool a second time.
    m_State = State::None;
    // The callback may take this item out again; what it carried is handed over first.
    auto onFinish = std::move(m_OnFinish);
    auto data = std::move(m_CustomData);
    if (onFinish) onFinish(*this, data);
    // Comes last: once returned, the item may be handed out for another flight.
    UseFinished();
}

void PaintBucketEffectItem::BuildMesh(engine::Mesh& mesh) const {
    if (m_State != State::Moving) return;
    m_TrailRenderer.Build(mesh, engine::Time::time());
    // The head: a round of light, bright in the middle and clear at its rim.
    const glm::vec3 at = transform().position();
    const glm::u8vec4 tint(glm::clamp(m_Color, 0.0f, 1.0f) * 255.0f + 0.5f);
    // The trail has already put vertices into the mesh, so the head's indices start after them.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(engine::Vertex{at, {255, 255, 255, 255}, {0.5f, 0.5f}});
    for (int i = 0; i < kHeadSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kHeadSides;
        mesh.vertices.push_back(engine::Vertex{
            at + glm::vec3(std::cos(a), std::sin(a), 0) * (headSize / 2), {tint.r, tint.g, tint.b, 0}, {0.5f, 0.5f}});
    }
    for (int i = 0; i < kHeadSides; ++i) {
        mesh.indices.push_back(first);
        mesh.indices.push_back(first + 1 + static_cast<std::uint32_t>(i));
        // The remainder closes the ring: for i = 15 the next rim vertex is (15 + 1) % 16 = 0, the
        // first one. Sixteen triangles share the middle vertex.
        mesh.indices.push_back(first + 1 + static_cast<std::uint32_t>((i + 1) % kHeadSides));
    }
}

// ---- the controller ----

void PaintBucketEffectController::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("effectTemplate", effectTemplate)("maxEffectCount", maxEffectCount);
}

void PaintBucketEffectController::Awake() {
    // Fills the pool ahead of the first effect, so that play need not wait for items to be made.
    if (auto* prefab = effectTemplate.Get()) PoolManager::Instance().PreInitPool(prefab);
}

// One greedy pass: the remaining room with the largest centerGridRadius becomes a seed and
// collects the rooms within `distance` of it, until none remain. Each room ends up in exactly one
// cluster, and `targetRoom` is left for the caller to set.
std::vector<std::shared_ptr<BucketEffectPaintData>>
PaintBucketEffectController::_DoPartitionRooms(const std::vector<std::shared_ptr<Room>>& rooms, float distance) {
    std::vector<std::shared_ptr<Room>> remaining = rooms;
    std::ranges::sort(remaining, {}, [](const auto& room) { return room->centerGridRadius; });
    // Squared because CalcRoomGridDistance is used here for a squared distance; PartitionRooms
    // takes the root of the same value. With distance 50, a room 40 away (1600 < 2500) joins and
    // one exactly 50 away does not.
    const float reach = distance * distance;
    std::vector<std::shared_ptr<BucketEffectPaintData>> clusters;
    while (!remaining.empty()) {
        auto cluster = std::make_shared<BucketEffectPaintData>();
        const auto seed = remaining.back();
        remaining.pop_back();
        cluster->rooms.push_back(seed);
        // A room joins when it is near the seed itself, not near another member.
        for (auto at = remaining.size(); at-- > 0;) {
            if (PaintUtil::CalcRoomGridDistance(seed.get(), remaining[at].get(), true) < reach) {
                cluster->rooms.push_back(remaining[at]);
                // Going from back to front keeps the indices still to be visited valid, and
                // erasing preserves the sorted order, so back() is again the largest room for the
                // next seed.
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        clusters.push_back(std::move(cluster));
    }
    return clusters;
}

// Widens the reach until the clusters fit maxEffectCount, and settles for the last result after
// ten passes. The count is therefore a goal, and callers must cope with more clusters.
std::vector<std::shared_ptr<BucketEffectPaintData>>
PaintBucketEffectController::PartitionRooms(const std::vector<std::shared_ptr<Room>>& totalRooms, int maxEffectCount) {
    std::vector<std::shared_ptr<BucketEffectPaintData>> clusters;
    // With few enough rooms each gets a trail of its own. A maxEffectCount of 0 or less means no
    // limit, and an empty list gives no clusters.
    if (totalRooms.size() == 1 || maxEffectCount <= 0 || totalRooms.size() <= std::size_t(maxEffectCount)) {
        for (const auto& room : totalRooms)
            clusters.push_back(std::make_shared<BucketEffectPaintData>(BucketEffectPaintData{{room}, room}));
        return clusters;
    }
    // -1 stands for no pair measured yet, since a real distance is not negative.
    float closest = -1;
    for (std::size_t i = 0; i < totalRooms.size(); ++i)
        for (std::size_t j = i + 1; j < totalRooms.size(); ++j) {
            const float d = PaintUtil::CalcRoomGridDistance(totalRooms[i].get(), totalRooms[j].get(), true);
            if (closest < 0 || d < closest) closest = d;
        }
    // If the closest pair has a squared distance of 900, the passes use 30 + 50 = 80, then 180,
    // 280 and so on up to 980.
    float reach = std::sqrt(std::max(closest, 0.0f)) + kReachStart;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        clusters = _DoPartitionRooms(totalRooms, reach);
        if (clusters.size() <= std::size_t(maxEffectCount)) break;
        reach += kReachStep;
    }
    // The trail flies to this room, and the median is taken over these rooms, so each cluster
    // needs one before it leaves here.
    for (auto& cluster : clusters)
        cluster->targetRoom = PaintUtil::GetMaxSizeRoom(cluster->rooms);
    return clusters;
}

glm::vec3
PaintBucketEffectController::_CalcMedianDir(const std::vector<std::shared_ptr<BucketEffectPaintData>>& clusters,
                                            glm::vec3 start) {
    if (clusters.empty()) return glm::vec3(0);
    glm::vec3 sum(0);
    for (const auto& cluster : clusters)
        sum += PaintUtil::GetRoomWorldPos(cluster->targetRoom.get());
    // The vector from the start to the mean of the targets, not normalised: PrepareMove uses only
    // the side on which it lies.
    return sum / static_cast<float>(clusters.size()) - start;
}

// Returns false, with nothing started and `onPaint` not called, while another effect plays or the
// view is still tweening.
bool PaintBucketEffectController::PlayEffect(const std::vector<std::shared_ptr<Room>>& totalRooms,
                                             glm::vec3 startWorldPos, glm::vec4 color,
                                             std::function<void(const BucketEffectPaintData&)> onPaint) {
    auto* drag = GetComponent<PaintDragCtrl>();
    if (GameStatus::isPlayingPaintBucketEffect || (drag && drag->IsInTweening())) return false;
    // Set before the view is reset, so a second call during that wait is refused as well.
    GameStatus::isPlayingPaintBucketEffect = true;
    engine::Handle<PaintBucketEffectController> self(this);
    auto launch = [self, totalRooms, startWorldPos, color, onPaint = std::move(onPaint)] {
        auto* controller = self.Get();
        // The launch may run after a wait. By then the controller may be destroyed, or DoReset may
        // have lowered the flag, and either one calls the launch off.
        if (!controller || !GameStatus::isPlayingPaintBucketEffect) return;
        // The list is shared by the launchers, which empty it together.
        auto clusters = std::make_shared<std::vector<std::shared_ptr<BucketEffectPaintData>>>(
            PartitionRooms(totalRooms, controller->maxEffectCount));
        const glm::vec3 median = _CalcMedianDir(*clusters, startWorldPos);
        controller->m_PlayRoutine =
            controller->StartRoutine(_DoPlayEffect(self, std::move(clusters), startWorldPos, median, color, onPaint));
    };
    // Room positions are read inside the launch, so with a drag control they are those at the time
    // TweenResetView calls back, not those of now.
    if (drag)
        drag->TweenResetView(std::move(launch));
    else
        launch();
    return true;
}

engine::Routine PaintBucketEffectController::_DoPlayEffect(
    engine::Handle<PaintBucketEffectController> self,
    std::shared_ptr<std::vector<std::shared_ptr<BucketEffectPaintData>>> clusters, glm::vec3 start, glm::vec3 medianDir,
    glm::vec4 color, std::function<void(const BucketEffectPaintData&)> onPaint) {
    self->m_CurrentCoroutineList.clear();
    // 11 clusters or more get three launchers, 10 or fewer get two.
    const int launchers = clusters->size() >= std::size_t(kManyClusters) ? 3 : 2;
    for (int i = 0; i < launchers; ++i)
        self->m_CurrentCoroutineList.push_back(
            self->StartRoutine(_PlayEffectProcess(self, clusters, start, medianDir, color, onPaint)));
    // A destroyed controller ends the wait too, which is why `self` is tested again after it.
    co_await engine::Until([self] {
        return !self || std::ranges::none_of(self->m_CurrentCoroutineList,
                                             [](const engine::RoutineHandle& h) { return h.IsRunning(); });
    });
    if (!self) co_return;
    self->m_CurrentCoroutineList.clear();
    // The launchers are done once the cluster list is empty, while the last trails are still in
    // the air. Items leave this list on arrival or in DoReset, so the flag stays up until the last
    // has landed.
    co_await engine::Until([self] { return !self || self->m_CurrentPlayingEffectItems.empty(); });
    if (self) self->Finish();
}

engine::Routine PaintBucketEffectController::_PlayEffectProcess(
    engine::Handle<PaintBucketEffectController> self,
    std::shared_ptr<std::vector<std::shared_ptr<BucketEffectPaintData>>> clusters, glm::vec3 start, glm::vec3 medianDir,
    glm::vec4 color, std::function<void(const BucketEffectPaintData&)> onPaint) {
    // Tested anew after each pause, because the controller may be gone by then and other launchers
    // may have emptied the list.
    while (self && !clusters->empty()) {
        auto cluster = clusters->back();
        // There is no co_await between reading the last cluster and removing it, so two launchers
        // cannot take the same one.
        clusters->pop_back();
        auto* item = dynamic_cast<PaintBucketEffectItem*>(PoolManager::Instance().TakeOut(self->effectTemplate.Get()));
        if (!item) {
            // Without an item the cluster is filled at once.
            if (onPaint) onPaint(*cluster);
            continue;
        }
        // Registered before Play, so that DoReset can find the item from the first moment of its
        // flight.
        self->m_CurrentPlayingEffectItems.emplace_back(item);
        item->SetColor(color);
        PaintBucketEffectItem::MoveInfo move{start, PaintUtil::GetRoomWorldPos(cluster->targetRoom.get()), medianDir};
        // The callback holds a handle, not a pointer: if the controller is gone the item just
        // skips the list, and the rooms are still painted.
        item->Play(move, cluster, [self, onPaint](PaintBucketEffectItem& arrived, const auto& data) {
            if (auto* controller = self.Get())
                std::erase(controller->m_CurrentPlayingEffectItems, engine::Handle<PaintBucketEffectItem>(&arrived));
            if (onPaint && data) onPaint(*data);
        });
        co_await engine::Seconds(self->m_Random.Range(kLaunchGapMin, kLaunchGapMax));
    }
}

// The regular end of an effect; from here on PlayEffect accepts a new one.
void PaintBucketEffectController::Finish() {
    m_PlayRoutine = {};
    GameStatus::isPlayingPaintBucketEffect = false;
}

// Breaks off an effect without painting what is still on its way: routines stop first so no new
// item is launched, then the items in flight go back to the pool.
void PaintBucketEffectController::DoReset() {
    // The launches would go on taking clusters of rooms that are gone.
    for (const auto& launcher : m_CurrentCoroutineList)
        StopRoutine(launcher);
    m_CurrentCoroutineList.clear();
    StopRoutine(m_PlayRoutine);
    m_PlayRoutine = {};
    // The list is moved to a local one, so the loop walks handles that nothing called from it can
    // change.
    const auto items = std::move(m_CurrentPlayingEffectItems);
    m_CurrentPlayingEffectItems.clear();
    for (const auto& handle : items)
        if (auto* item = handle.Get(); item && item->IsMoving()) {
            // Clearing the state by hand skips the finish callback, so the rooms carried are not
            // painted.
            item->m_State = PaintBucketEffectItem::State::None;
            item->UseFinished();
        }
    // Also cancels a launch still waiting for the view to reset, since it checks this flag first.
    GameStatus::isPlayingPaintBucketEffect = false;
}

// ---- overlay camera ----

void PaintOverlayEffectCamera::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("effLayerMask", effLayerMask);
}

void PaintOverlayEffectCamera::Awake() {
    m_Camera = GetComponent<engine::Camera>();
    if (auto* camera = m_Camera.Get())
        camera->onPreRender.Add(engine::Delegate<void(engine::Camera&)>(this, &PaintOverlayEffectCamera::CopyMain));
}

void PaintOverlayEffectCamera::OnDestroy() {
    // The delegate holds this object's address, so it has to be removed before the object goes.
    if (auto* camera = m_Camera.Get()) camera->onPreRender.RemoveTarget(this);
}

// Runs just before each render of the overlay camera, so the effects line up with the picture even
// while the main camera moves or zooms.
void PaintOverlayEffectCamera::CopyMain(engine::Camera& camera) {
    const engine::Camera* main = engine::Camera::main();
    // Without a main camera, or when this camera is itself the main one, there is nothing to copy.
    if (!main || main == &camera) return;
    const auto clearFlags = camera.clearFlags;
    const float depth = camera.depth;
    camera.orthographicSize = main->orthographicSize;
    camera.nearClipPlane = main->nearClipPlane;
    camera.farClipPlane = main->farClipPlane;
    camera.rect = main->rect;
    camera.backgroundColor = main->backgroundColor;
    camera.transform().SetPosition(main->transform().position());
    camera.transform().SetRotation(main->transform().rotation());
    // Clear flags and depth stay the overlay's own, as they decide how it is laid over the main
    // picture.
    camera.clearFlags = clearFlags;
    camera.depth = depth;
    // The mask comes from this component rather than the main camera, so just the effect layers
    // are drawn.
    camera.cullingMask = effLayerMask;
}

// ---- pooled effect ----

void PoolEffect::OnStop() {
    BaseEffect::OnStop();
    // Done after the base class has stopped the effect, because the pool may hand it out again
    // from here on.
    if (m_PoolContext.putback) m_PoolContext.putback(this);
}

} // namespace pv
