// An API reply as the client receives it, in clear (first byte even) or enciphered (odd): deciphered when marked so,
// read into its envelope and then into every record a reply can carry. Any input gives a record or none, never a
// crash, and a record holds only what the reply held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "framework/runtime/io/AESCenter.h"
#include "framework/runtime/io/CipherKeys.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/net/NetConfigDataJsonParser.h"
#include "game/core/net/NetHelper.h"
#include "game/core/storage/GamePathDefine.h"

namespace {

constexpr std::string_view kDataPath = "/prismvale-fuzz-data";

/// A path made from a name that came from outside is empty or inside the data folder.
void CheckInside(const std::string& path) {
    if (!path.empty() && (!path.starts_with(std::string(kDataPath) + "/") || path.find("/../") != std::string::npos))
        __builtin_trap();
}

void CheckPaths(const std::string& name) {
    CheckInside(pv::GamePathDefine::GetDownloadedImageDataPath(name));
    CheckInside(pv::GamePathDefine::GetPicSaveDataPath(name));
    CheckInside(pv::GamePathDefine::GetRoomAnalysisDataPath(name));
    CheckInside(
        pv::GamePathDefine::GetPicTexturePath(name, pv::PicTextureType::Paint_High, pv::PicAspectType::Normal, false));
}

void CheckPicture(const pv::NetData_BasePicture* picture) {
    if (!picture || picture->picName.empty()) __builtin_trap();
    CheckPaths(picture->picName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::SetConsole(false);
        pv::AppPathDefine::SetPersistentDataPath(std::string(kDataPath));
        pv::CipherKeys keys = pv::CipherKeys::Get();
        keys.kDefualtServerAESKey = "prismvale-fuzz16";
        pv::CipherKeys::Set(keys);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const bool enciphered = (data[0] & 1) != 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (enciphered) {
        auto plain = pv::StringExtension::DecryptServer(text);
        if (!plain) return 0;
        text = std::move(*plain);
    }
    pv::NetLoadResponse response;
    pv::NetConfigDataJsonParser::ParseJsonToNetConfigDataResponse(text, response);
    if (pv::NetHelper::CheckData(&response) == pv::DataTag::Error) return 0;
    const auto json = pv::NetHelper::__ParseToJson(response.data);
    if (!json) return 0;
    pv::NetConfigDataJsonParser::ParseToGroupConfig(*json);
    pv::NetConfigDataJsonParser::ParseToLanaugeConfig(*json);
    if (const auto page = pv::NetConfigDataJsonParser::ParseToGalleryPicList(*json))
        for (const auto& picture : page->picList)
            CheckPicture(picture.get());
    if (const auto page = pv::NetConfigDataJsonParser::ParseToDailyPicList(*json))
        for (const auto& picture : page->picList)
            CheckPicture(picture.get());
    return 0;
}
