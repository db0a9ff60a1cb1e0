#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// One vertex of everything the drawer draws. Positions are in the units of the view-projection matrix of the draw,
/// y up; colours are 0..255 and not premultiplied; `extra` is a free value per vertex that a shader may read.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::u8vec4 color{255, 255, 255, 255};
    glm::vec2 uv{0.0f};
    glm::vec4 extra{0.0f};
};

/// The attribute locations the shaders see.
inline constexpr std::array<std::pair<unsigned, const char*>, 4> VertexAttributes = {{
    {0, "a_Position"},
    {1, "a_Color"},
    {2, "a_UV"},
    {3, "a_Extra"},
}};

/// A colour as 0..1 floats to the 0..255 of a vertex.
glm::u8vec4 ToVertexColor(const glm::vec4& color);

} // namespace engine
