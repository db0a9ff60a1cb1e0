#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/RenderTarget.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "game/core/storage/FileHelper.h"

namespace pv {

class PaintTextureData;

/// Makes again what the game keeps of a finished picture: a step record that paints every room once, colour group
/// by colour group, and the low and high painted thumbnails drawn from its replay. Uses the one replay, so anything
/// else that replays meanwhile breaks it. Main thread only.
class PaintRecoverTools : public Singleton<PaintRecoverTools> {
public:
    /// `onFinish(true)` once the step file and both thumbnails are written; false for an empty id, a picture that
    /// cannot be prepared (its step file then stays as it was), or a file that could not be written.
    void RecoverPic(const std::string& picNameID, PicAspectType aType, std::function<void(bool)> onFinish);
    /// False without data or when the file could not be written.
    bool RecoverPaintRecordFile(const std::string& picNameID, const PaintTextureData* paintTextureData);
    /// One step per room at its centre pixel, groups in order and rooms in group order.
    static RecordInfo CreateRecordInfo(const PaintTextureData& paintTextureData);
    /// Writes both thumbnails from the target over about a dozen frames; `onFinish(false)` when a write failed.
    void RecoverTexFile(const std::string& picNameID, PicAspectType aType, engine::RenderTarget* rt,
                        std::function<void(bool)> onFinish);
    /// As painting saves them: wallpaper pictures 350 x 700 and 700 x 1400, others 512 x 512 and 1024 x 1024; 256 x
    /// 256 for other types.
    static glm::ivec2 GetPicSaveSize(PicTextureType picTextureType, bool isWallpaper);

private:
    static engine::Routine _DoRecoverTexFile(std::string picNameID, PicAspectType aType,
                                             engine::Handle<engine::RenderTarget> rt,
                                             std::function<void(bool)> onFinish);
};

} // namespace pv
