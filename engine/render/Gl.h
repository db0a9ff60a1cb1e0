#pragma once

// OpenGL ES 3.0 for the files of engine/render and engine/host only. Every GL call happens on the main thread, with the
// context that the host made current.
#include <string_view>

#include <GLES3/gl3.h>

namespace engine::gl {

/// Logs every pending GL error with the place it was noticed; true when there was none.
bool CheckErrors(std::string_view where);

} // namespace engine::gl
