#pragma once

#include "engine/motion/MeshSource.h"
#include "engine/scene/Component.h"

namespace pv {

/// The picture quad: a unit square centred on its object, drawn with the material that the paint controller gives
/// it. Its object's scale makes it the picture's size. Main thread.
class PaintPicRenderer : public engine::Component, public engine::MeshSource {
public:
    void BuildMesh(engine::Mesh& mesh) const override;
    void Describe(engine::Fields& fields) override;
};

} // namespace pv
