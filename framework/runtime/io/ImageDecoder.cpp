/*
 * Turns image bytes into textures in two stages: a worker task decodes, then the main thread waits
 * for an upload turn and makes the texture. The coroutine and the worker share a job object, and
 * the turns are counted in static fields common to all callers.
 */
#include "framework/runtime/io/ImageDecoder.h"

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/TextureLoad.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ImageDecoder);

namespace {

/// One decode: the bytes go to the worker, the image comes back; `done` is set on the main thread.
struct DecodeJob {
    // Stays in the job after decoding starts, since Decode may need the bytes again if the decoder
    // goes away.
    engine::Bytes bytes;
    std::string name;
    std::optional<engine::Image> image;
    bool done = false;
};

} // namespace

ImageDecoder& ImageDecoder::GetOrCreate() {
    // Relies on Awake running within AddComponent: it sets the instance that the next line
    // dereferences.
    if (!s_Instance) engine::Object::Create("ImageDecoder")->AddComponent<ImageDecoder>();
    return *s_Instance;
}

void ImageDecoder::Awake() {
    BaseTaskManager::Awake();
    s_Instance = this;
}

void ImageDecoder::OnDestroy() {
    // Clears the pointer only if it still names this object, so a newer instance stays registered.
    if (s_Instance == this) s_Instance = nullptr;
    BaseTaskManager::OnDestroy();
}

engine::Async<std::optional<engine::Image>> ImageDecoder::Decode(engine::Bytes bytes, std::string name) {
    auto job = std::make_shared<DecodeJob>();
    job->bytes = std::move(bytes);
    job->name = std::move(name);
    ImageDecoder& decoder = GetOrCreate();
    const engine::Handle<ImageDecoder> alive(&decoder);
    // Both lambdas hold the job by shared_ptr, so it outlives whichever of the worker and the
    // coroutine ends first.
    decoder.AddTask([job] { job->image = engine::DecodeImage(job->bytes, job->name); }, [job] { job->done = true; });
    // The worker is joined when the decoder goes, so a job it never finished is no longer touched by it.
    co_await engine::Until([job, alive] { return job->done || !alive; });
    if (!job->done) job->image = engine::DecodeImage(job->bytes, job->name);
    co_return std::move(job->image);
}

engine::Async<> ImageDecoder::UploadTurn() {
    for (;;) {
        const int frame = engine::Time::frameCount();
        if (frame != s_UploadFrame) {
            s_UploadFrame = frame;
            s_UploadsTaken = 0;
        }
        // With one upload per frame, three loaders asking in frame 10 get turns in frames 10, 11
        // and 12. Each waiter tests again after every frame, as another may have taken the turn.
        if (s_UploadsTaken < UploadsPerFrame) {
            ++s_UploadsTaken;
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Async<std::shared_ptr<engine::Texture>>
ImageDecoder::LoadTexture(engine::Bytes bytes, engine::TextureOptions options, std::string name) {
    std::optional<engine::Image> image = co_await Decode(std::move(bytes), name);
    // Returns before UploadTurn, so a failed decode uses up no turn.
    if (!image) co_return nullptr;
    co_await UploadTurn();
    co_return std::shared_ptr<engine::Texture>(engine::TextureFromImage(*image, options, std::move(name)));
}

} // namespace pv
