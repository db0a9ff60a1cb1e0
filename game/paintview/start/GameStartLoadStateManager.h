#pragma once

// The load state of each picture being opened. Only the states between a start and painting are kept: setting
// Idle or Painting forgets the picture, so a painting picture reads as Idle again. Main thread only.

#include <map>
#include <string>

#include "engine/core/EnumNames.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class GameStartLoadStateManager : public Singleton<GameStartLoadStateManager> {
public:
    ENGINE_NESTED_ENUM(LoadState, std::int32_t, Idle = 0, StartLoadingImageData = 1, LoadingImageDataFromLocal = 2,
                       LoadingImageDataFromNet = 3, LoadingAPSceneAssetbundleFromLocal = 4,
                       LoadingAPSceneAssetbundleFromNet = 5, LoadingImageData_And_APSceneAssetbundle = 6,
                       LoadingBackupTextures = 7, ProcessingImageData = 8, Painting = 9);

    /// An empty id is ignored.
    void SetState(const std::string& picNameID, LoadState state);
    /// Idle for an empty id or a picture that is not being opened.
    LoadState GetState(const std::string& picNameID) const;

private:
    std::map<std::string, LoadState> m_StateDic;
};

} // namespace pv
