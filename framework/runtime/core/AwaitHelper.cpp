/*
 * Wraps the engine's coroutine waits and loads them into helpers that are either awaited or given
 * a callback. The callback forms of the waits pass the matching awaitable to one shared coroutine,
 * which runs the action afterwards, and are then detached. Web loads go through a common request
 * step that throws on cancellation, while the streaming and built-in loads report failure as an
 * empty optional. The web client and the resources are file-wide pointers, to be set before the
 * loads that need them.
 */
#include "framework/runtime/core/AwaitHelper.h"

#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/media/Image.h"
#include "engine/motion/Tween.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextureLoad.h"

namespace pv {
namespace {

// Both pointers are borrowed: the setters only store them, so the objects must outlive their use
// here or be replaced with null first.
engine::HttpClient* g_Client = nullptr;
const engine::Resources* g_Resources = nullptr;

// If the awaited part throws, finish is not called.
engine::Async<> Then(engine::Async<> wait, AwaitHelper::Action finish) {
    co_await std::move(wait);
    finish();
}

/// Sends the GET and waits for it; a cancelled token aborts it.
engine::Async<std::shared_ptr<engine::HttpRequest>> Get(std::string url, engine::CancellationToken token) {
    if (!g_Client) throw std::runtime_error("no web client for " + url);
    auto request = g_Client->Get(std::move(url));
    // The token is polled together with the request, so a cancellation ends the wait even when no
    // answer arrives.
    co_await engine::Until([request, token] { return request->IsDone() || token.IsCancellationRequested(); });
    if (!request->IsDone()) request->Abort();
    // This also throws when the request finished but the token was cancelled meanwhile, so a
    // cancelled load does not reach its callback.
    token.ThrowIfCancellationRequested();
    co_return request;
}

// A request that succeeded with status 0, meaning no HTTP code, is accepted too. For example 204
// passes, while 304 and 404 do not.
bool Succeeded(const engine::HttpRequest& request) {
    return request.Succeeded() && (request.Status() == 0 || (request.Status() >= 200 && request.Status() < 300));
}

engine::Async<> LoadText(std::string url, engine::Delegate<void(const std::string&)> callback,
                         engine::CancellationToken token) {
    auto request = co_await Get(url, token);
    if (!Succeeded(*request))
        throw std::runtime_error(fmt::format("{} failed: {} {}", url, request->Status(), request->ErrorText()));
    callback(std::string(request->Text()));
}

// The callback runs only after download and decoding both succeed; otherwise the coroutine throws.
engine::Async<> LoadPicture(std::string url, engine::Delegate<void(std::unique_ptr<engine::Texture>&)> callback,
                            engine::CancellationToken token) {
    auto request = co_await Get(url, token);
    if (!Succeeded(*request))
        throw std::runtime_error(fmt::format("{} failed: {} {}", url, request->Status(), request->ErrorText()));
    std::string error;
    auto image = engine::DecodeImage(request->Body(), url, &error);
    if (!image) throw std::runtime_error(error);
    auto texture = engine::TextureFromImage(*image, {}, url);
    // The callback gets a reference to the owning pointer and must move the texture out to keep
    // it, since what is left is destroyed with this coroutine.
    callback(texture);
}

engine::Async<> LoadBuiltin(std::string path, engine::Delegate<void(const std::optional<engine::Bytes>&)> callback) {
    // Waiting a frame first keeps the callback from running inside the caller's own call.
    co_await engine::NextFrame();
    std::optional<engine::Bytes> bytes;
    // Without resources, or when the path does not exist, the optional stays empty and the
    // callback still runs.
    if (g_Resources && g_Resources->Exists(path)) bytes = g_Resources->Load(path);
    callback(bytes);
}

} // namespace

engine::Async<> AwaitHelper::WaitForSeconds(float t) {
    co_await engine::Seconds(t);
}

void AwaitHelper::WaitForSeconds(float t, Action finish) {
    Then(WaitForSeconds(t), std::move(finish)).Forget();
}

engine::Async<> AwaitHelper::WaitForNextFrame() {
    co_await engine::NextFrame();
}

void AwaitHelper::WaitForNextFrame(Action finish) {
    Then(WaitForNextFrame(), std::move(finish)).Forget();
}

void AwaitHelper::DelayDoAction_NextFrame(Action action) {
    WaitForNextFrame(std::move(action));
}

engine::Async<> AwaitHelper::WaitUntil(std::function<bool()> condition) {
    co_await engine::Until(std::move(condition));
}

void AwaitHelper::WaitUntil(std::function<bool()> condition, Action finish) {
    Then(WaitUntil(std::move(condition)), std::move(finish)).Forget();
}

// An empty handle is tested first, so the tween is not dereferenced then. A killed tween ends the
// wait just like a completed one.
engine::Async<> AwaitHelper::WaitForTween(engine::Handle<engine::Tween> tween) {
    co_await engine::Until([tween] { return !tween || tween->IsKilled() || tween->IsComplete(); });
}

void AwaitHelper::WaitForTween(engine::Handle<engine::Tween> tween, Action finish) {
    Then(WaitForTween(std::move(tween)), std::move(finish)).Forget();
}

void AwaitHelper::SetWebClient(engine::HttpClient* client) {
    g_Client = client;
}

void AwaitHelper::SetBuiltinResources(const engine::Resources* resources) {
    g_Resources = resources;
}

void AwaitHelper::LoadWeb(std::string url, engine::Delegate<void(const std::string&)> callback,
                          engine::CancellationToken token) {
    LoadText(std::move(url), std::move(callback), std::move(token)).Forget();
}

void AwaitHelper::LoadWebPicture(std::string url, engine::Delegate<void(std::unique_ptr<engine::Texture>&)> callback,
                                 engine::CancellationToken token) {
    LoadPicture(std::move(url), std::move(callback), std::move(token)).Forget();
}

engine::Async<> AwaitHelper::LoadStreamingAsset(std::string path,
                                                engine::Delegate<void(const std::optional<engine::Bytes>&)> callback) {
    std::optional<engine::Bytes> bytes;
    // An empty path or a missing client skips the request, so the callback then gets the empty
    // optional without any wait.
    if (!path.empty() && g_Client) {
        auto request = g_Client->Get(path);
        co_await engine::Until([request] { return request->IsDone(); });
        if (Succeeded(*request)) bytes = request->Body();
    }
    callback(bytes);
}

void AwaitHelper::LoadRes_Builtin(std::string path,
                                  engine::Delegate<void(const std::optional<engine::Bytes>&)> callback) {
    LoadBuiltin(std::move(path), std::move(callback)).Forget();
}

} // namespace pv
