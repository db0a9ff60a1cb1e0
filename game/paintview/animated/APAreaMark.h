#pragma once

#include <memory>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Object;
} // namespace engine

namespace pv {

class APAnimPlayer;
class APMaskMesh;

ENGINE_ENUM(APSizeType, std::int32_t, _1x1 = 0, _1x2 = 1)

/// On the root of an animated scene: the shape of the picture it belongs to.
class APRoot : public engine::Component {
public:
    APSizeType sizeType = APSizeType::_1x1;
    void Describe(engine::Fields& fields) override;
};

/// One area of an animated picture: the polygon collider on its object says which part of the picture it covers, and
/// its players bring that part to life. Once the area has started, its mask (the polygon, triangulated) writes alpha
/// into the scene's render target, so that the scene shows through the picture there. Main thread only.
class APAreaMark : public engine::Component {
public:
    std::vector<engine::Handle<APAnimPlayer>> animPlayers;

    void CreateAreaMaskObj();
    /// None without a polygon collider of at least three points.
    static std::unique_ptr<engine::Mesh> CreateAreaMaskMesh(const engine::Object& object);
    void SetAreaMaskRendererObjActive(bool active);
    bool IsAreaMaskShown() const;
    /// The material of every mask, made on first use.
    static engine::Material* SharedMaskMaterial();
    void Describe(engine::Fields& fields) override;

protected:
    void Start() override;

private:
    engine::Handle<engine::Object> m_AreaMaskRenderObj;
    engine::Handle<APMaskMesh> m_AreaMaskRender;
};

} // namespace pv
