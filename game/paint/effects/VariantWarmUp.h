#pragma once

namespace engine {
class Material;
} // namespace engine

namespace pv {

/// Draws one pixel off screen with the material as its keywords stand. A software rasteriser makes a shader
/// variant's code at its first draw, tens of milliseconds; drawn here, that falls while a picture opens rather than
/// in the frame of the first tap. Nothing without a renderer. Main thread.
void WarmUpVariant(engine::Material& material);

} // namespace pv
