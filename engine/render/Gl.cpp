/*
 * Drains GL's pending errors by calling glGetError until it reports none, since each call returns
 * and clears one flag.
 */
#include "engine/render/Gl.h"

#include "engine/core/Log.h"

namespace engine::gl {

bool CheckErrors(std::string_view where) {
    bool clean = true;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        Log::Error("GL error 0x{:04x} in {}", error, where);
        clean = false;
    }
    return clean;
}

} // namespace engine::gl
