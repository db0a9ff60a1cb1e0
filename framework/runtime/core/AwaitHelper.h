#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"

namespace engine {
class HttpClient;
class Resources;
class Texture;
class Tween;
} // namespace engine

namespace pv {

/// Small asynchronous helpers over the frame loop's scheduler. Each wait comes as an awaitable, to co_await inside a
/// routine, and as a fire-and-forget form that calls a finishing action when the wait is over. Game time stands still
/// at time scale 0. In the fire-and-forget forms an error (a throwing condition or action, a failed or cancelled
/// request) ends that wait without calling the action, and the log reports it. Main thread only.
struct AwaitHelper {
    using Action = engine::Delegate<void()>;

    static engine::Async<> WaitForSeconds(float t);
    static void WaitForSeconds(float t, Action finish);
    static engine::Async<> WaitForNextFrame();
    static void WaitForNextFrame(Action finish);
    static void DelayDoAction_NextFrame(Action action);
    /// Checked once per frame, first in the next frame's routine step, never inside the call.
    static engine::Async<> WaitUntil(std::function<bool()> condition);
    static void WaitUntil(std::function<bool()> condition, Action finish);
    /// Completes in the first frame in which the tween is gone, killed or complete.
    static engine::Async<> WaitForTween(engine::Handle<engine::Tween> tween);
    static void WaitForTween(engine::Handle<engine::Tween> tween, Action finish);

    /// The client of the web reads and the built-in resources, set by the application at boot. Without them, the
    /// reads fail.
    static void SetWebClient(engine::HttpClient* client);
    static void SetBuiltinResources(const engine::Resources* resources);

    /// A GET for the URL; the callback gets the body as text on success and is not called otherwise.
    static void LoadWeb(std::string url, engine::Delegate<void(const std::string&)> callback,
                        engine::CancellationToken token = {});
    /// A GET for an image; the callback owns the decoded texture. Not called on failure.
    static void LoadWebPicture(std::string url, engine::Delegate<void(std::unique_ptr<engine::Texture>&)> callback,
                               engine::CancellationToken token = {});
    /// A GET for a local file URL; the callback gets the bytes, or none when the path is empty or the read failed.
    static engine::Async<> LoadStreamingAsset(std::string path,
                                              engine::Delegate<void(const std::optional<engine::Bytes>&)> callback);
    /// The built-in resource at that path as bytes, in the next frame; none when there is no such resource.
    static void LoadRes_Builtin(std::string path, engine::Delegate<void(const std::optional<engine::Bytes>&)> callback);
};

} // namespace pv
