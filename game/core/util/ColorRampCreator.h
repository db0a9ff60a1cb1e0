#pragma once

// A colour gradient baked into 256 x 1 textures, one per key, made on first request and kept for the component's
// life. An override texture, when set, is the answer to every key. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/motion/Curve.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace pv {

class ColorRampCreator : public engine::Component {
public:
    static constexpr int kWidth = 256;

    engine::Gradient colorGradient;
    engine::Handle<engine::Texture> tempTexture;

    /// The override texture; else null for an empty key; else the key's ramp, made when it has none.
    engine::Texture* GetTexture(const std::string& key);
    /// Pixel i is the gradient at i / width (so the last is short of the gradient's end), bilinear and clamped.
    std::unique_ptr<engine::Texture> CreateNewRampTexture(int width) const;

    void Describe(engine::Fields& fields) override;

private:
    std::map<std::string, std::unique_ptr<engine::Texture>> m_RampTexCacheDic;
};

} // namespace pv
