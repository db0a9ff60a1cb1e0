#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Bytes.h"
#include "engine/media/Image.h"
#include "engine/render/Texture.h"
#include "framework/runtime/core/BaseTaskManager.h"

namespace pv {

/// Decodes images on a worker of its own, so that a frame in which many pictures arrive is not spent decoding them,
/// and paces their uploads: at most UploadsPerFrame textures are made from decoded images in one frame, shared by
/// every loader. One a frame: a row of two thumbnails shows its second a frame after its first, and no frame of a
/// fling makes two (each is about a megabyte going up). Lives on a persistent object of its own. Main thread.
class ImageDecoder : public BaseTaskManager {
public:
    static constexpr int UploadsPerFrame = 1;

    /// The live instance, or none before its object is made or after it is destroyed.
    static ImageDecoder* Instance() { return s_Instance; }
    static ImageDecoder& GetOrCreate();

    /// The image of the bytes, decoded on the worker; none when they do not decode (logged, naming `name`). When the
    /// decoder is destroyed before the worker gets to it, the bytes are decoded on the calling thread.
    static engine::Async<std::optional<engine::Image>> Decode(engine::Bytes bytes, std::string name);
    /// Completes at once while this frame has an upload left, else in the first frame that has one; takes it.
    static engine::Async<> UploadTurn();
    /// Decode, then an upload in its turn: the texture, or none when the bytes do not decode.
    static engine::Async<std::shared_ptr<engine::Texture>>
    LoadTexture(engine::Bytes bytes, engine::TextureOptions options, std::string name);

protected:
    void Awake() override;
    void OnDestroy() override;
    std::string GetThreadName() const override { return "Image Decoder"; }

private:
    static inline ImageDecoder* s_Instance = nullptr;
    static inline int s_UploadFrame = -1;
    static inline int s_UploadsTaken = 0;
};

} // namespace pv
