// An animated picture's bundle from the CDN: unscrambled, the bundle's index, then its scene template built as the
// paint view builds it (checked, then instantiated with skeletons from the same bundle), run for a few frames and
// destroyed. Any input gives a scene or an error, never a crash or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Bundle.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/motion/Skeleton.h"
#include "engine/motion/SkeletonAnimation.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "game/paintview/animated/APSceneTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    // As the CDN serves it: scrambled, which the loader undoes first; a plain bundle is read as it is.
    auto decoded = pv::EorEcrypt::DecodeBundleBytes({data, size});
    std::shared_ptr<engine::Bundle> bundle =
        engine::Bundle::OpenMemory(decoded ? std::move(*decoded) : engine::Bytes(data, data + size), "fuzz.aba");
    if (!bundle) return 0;
    engine::SkeletonAnimation::Loader = [bundle](std::string_view name) -> std::shared_ptr<const engine::SkeletonData> {
        auto text = bundle->LoadText(std::string(name));
        if (!text || text->size() > pv::APSceneTemplate::kMaxTextBytes) return nullptr;
        return engine::SkeletonData::Parse(*text, name);
    };
    for (const engine::BundleEntry& entry : bundle->Entries()) {
        if (entry.kind != engine::AssetKind::Template && entry.kind != engine::AssetKind::Text) continue;
        if (entry.size > pv::APSceneTemplate::kMaxTextBytes) continue;
        auto text = bundle->LoadText(entry.name);
        if (!text) continue;
        auto json = engine::ParseJson(*text);
        std::string error;
        if (!json || !pv::APSceneTemplate::Check(*json, error)) continue;
        if (engine::Object* scene = engine::Templates::InstantiateJson(entry.name, *json)) {
            for (int frame = 0; frame < 3; ++frame)
                engine::FrameLoop::Step(1.0f / 30);
            engine::DestroyImmediate(scene);
        }
    }
    engine::SkeletonAnimation::Loader = nullptr;
    engine::FrameLoop::Step(1.0f / 30);
    return 0;
}
