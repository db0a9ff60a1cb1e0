/*
 * Reports how players move through pictures and categories, and keeps the user properties up to
 * date. The funnel entry points unpack the data a picture was opened with and lead to
 * CheckToSendImageFunnle, which asks the statistics proxy whether that step of that picture was
 * already reported, sends it if not, and then records it. Category and Facebook events go out
 * beside the funnel without that check, so they can repeat. Builders here use local maps, but
 * funnel and category events still pass through the shared send map in __Send. User properties go
 * straight to the SDK manager.
 */
#include "game/services/analytics/StatisticsImageFunnel.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/core/data/DataManager.h"
#include "game/services/Services.h"
#include "game/services/analytics/StatisticsProxy.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

using K = StatisticsBaseEvent;
using Funnel = StatisticsHelper::ImageFunnel;

// Returns null while there is no DataManager, so callers must test the result.
StatisticsProxy* Proxy() {
    DataManager* data = DataManager::InstanceNotAutoCreate();
    return data ? data->GetData<StatisticsProxy>() : nullptr;
}

// Sends one user property, or nothing without an SDK manager. The last argument is handed to the
// manager and is false unless the caller asks for it.
void SendProperty(const std::string& key, const StatValue& value, bool alsoGoogleAnalytics = false) {
    if (SDKManager* sdk = SDKManager::Instance())
        sdk->SendProperty(key, value, SDKPropertyType::SetUserProperty, alsoGoogleAnalytics);
}

std::string OnOff(int settingType) {
    // An unset hook reads as "off".
    return Services::settingSwitch && Services::settingSwitch(settingType) ? "on" : "off";
}

} // namespace

// View types start at 0 while scene values start at 1, because none has to stay apart: 0 becomes 1
// and 2 becomes 3. The cast relies on the scenes keeping the order of the view types.
ImageFunnel_Scenes Funnel::Get_ImageFunnel_Scenes(int type) {
    return type >= 0 && type <= 2 ? static_cast<ImageFunnel_Scenes>(type + 1) : ImageFunnel_Scenes::none;
}

// Without a proxy the answer is false, so a step then counts as not yet reported.
bool Funnel::IsPicExistOperation(const std::string& picName, StatisticsImageOperateType type) {
    StatisticsProxy* proxy = Proxy();
    return proxy && proxy->IsPicExistOperation(picName, type);
}

void Funnel::AddPicOperation(const std::string& picName, StatisticsImageOperateType type) {
    if (StatisticsProxy* proxy = Proxy()) proxy->AddPicOperation(picName, type);
}

// Sends one funnel step without looking at what was sent before; CheckToSendImageFunnle adds that
// check. Optional properties depend on the step: progress belongs to unfinish, time and hint count
// to finish, and for other steps those arguments are ignored.
void Funnel::SendImageFunnel(StatisticsImageOperateType operate, const std::string& picName, ImageFunnel_Scenes scenes,
                             bool status, const std::string& typeClass, float gameTime, int hint, float progress) {
    if (picName.empty()) return;
    StatisticsEventMap map;
    map.Insert(K::e_action, std::string(engine::EnumName(operate)));
    map.Insert(K::e_object, picName);
    // A true status means the picture was not locked and is reported as nonreward.
    map.Insert(K::e_status,
               std::string(engine::EnumName(status ? ImageFunnel_Status::nonreward : ImageFunnel_Status::reward)));
    map.Insert(K::e_scenes, std::string(engine::EnumName(scenes)));
    if (!typeClass.empty()) map.Insert(K::e_source, typeClass);
    if (operate == StatisticsImageOperateType::unfinish) map.Insert(K::e_progress, engine::FormatFixed(progress, 2));
    if (operate == StatisticsImageOperateType::finish) {
        // Time and hints are sent as text, the time without decimals.
        map.Insert(K::e_number, engine::FormatFixed(gameTime, 0));
        map.Insert(K::e_amount, std::to_string(hint));
    }
    StatisticsHelper::__Send("act_image_funnel", map, true);
}

// Sends a step once per picture. Only the picture and the operation form the key, so a picture
// shown in the library and later in another scene is reported with the first scene alone. The
// record is written after sending; written before the check, it would block the event itself.
void Funnel::CheckToSendImageFunnle(StatisticsImageOperateType operate, const std::string& picName,
                                    ImageFunnel_Scenes scenes, bool status, const std::string& typeClass,
                                    float gameTime, int hint, float progress) {
    if (picName.empty() || IsPicExistOperation(picName, operate)) return;
    SendImageFunnel(operate, picName, scenes, status, typeClass, gameTime, hint, progress);
    AddPicOperation(picName, operate);
}

// Handles every step through one entry, with or without the data the picture was opened with.
// Without it the scene is none, the category is empty and the picture counts as not locked. Time
// and hints are passed as 0, so a finish that has them should come through
// CheckSendImageFunnle_Finish.
void Funnel::CheckSendImageFunnle(StatisticsImageOperateType operate, const std::string& picName,
                                  const FunnelEnterData* customData, float progress) {
    if (picName.empty()) return;
    ImageFunnel_Scenes scenes = ImageFunnel_Scenes::none;
    std::string typeClass;
    int roomCount = 0;
    bool status = true;
    if (customData) {
        typeClass = customData->classStr;
        roomCount = customData->picRoomCount;
        scenes = Get_ImageFunnel_Scenes(customData->picViewType);
        status = customData->notLock;
        // View type 0 is the library. A click there also counts for its category, and that event
        // goes out on each click, even when the funnel step was already recorded.
        if (operate == StatisticsImageOperateType::click && customData->picViewType == 0) {
            Send_Act_Category_Funnel(Action_Act_Category_Funnel::click_pic, typeClass, picName,
                                     customData->indexInList);
            CheckToSendImageFunnle(operate, picName, ImageFunnel_Scenes::library, status, typeClass, 0, 0, progress);
            return;
        }
    }
    CheckToSendImageFunnle(operate, picName, scenes, status, typeClass, 0, 0, progress);
    // These steps have a shop counterpart at Facebook. The call does not depend on whether the
    // funnel event was sent, so entering the same picture twice gives two shop events and one
    // funnel event.
    switch (operate) {
    case StatisticsImageOperateType::enter:
    case StatisticsImageOperateType::finish:
    case StatisticsImageOperateType::share:
    case StatisticsImageOperateType::save:
        Send_FacebookECommerceEvent(operate, picName, roomCount);
        break;
    default:
        break;
    }
}

// The finish variant carries the painting time and the hints used. The category event, for library
// pictures, and the Facebook event are sent on each call; only the funnel event is limited to once
// per picture.
void Funnel::CheckSendImageFunnle_Finish(const std::string& picName, const FunnelEnterData* customData, float gameTime,
                                         int hint) {
    if (picName.empty()) return;
    ImageFunnel_Scenes scenes = ImageFunnel_Scenes::none;
    std::string galleryName;
    int roomCount = 0;
    bool status = true;
    if (customData) {
        galleryName = customData->classStr;
        roomCount = customData->picRoomCount;
        status = customData->notLock;
        if (customData->picViewType == 0) {
            Send_Act_Category_Funnel(Action_Act_Category_Funnel::finish_pic, galleryName, picName,
                                     customData->indexInList);
            scenes = ImageFunnel_Scenes::library;
        } else {
            scenes = Get_ImageFunnel_Scenes(customData->picViewType);
        }
    }
    CheckToSendImageFunnle(StatisticsImageOperateType::finish, picName, scenes, status, galleryName, gameTime, hint, 0);
    Send_FacebookECommerceEvent(StatisticsImageOperateType::finish, picName, roomCount);
}

void Funnel::CheckSendImageFunnle_Show(const std::string& picName, int scenes, bool notLock,
                                       const std::string& typeClass) {
    if (picName.empty()) return;
    // Here scenes is already an ImageFunnel_Scenes value and is cast unchanged. A view type must
    // first go through Get_ImageFunnel_Scenes, which shifts it by one.
    CheckToSendImageFunnle(StatisticsImageOperateType::show, picName, static_cast<ImageFunnel_Scenes>(scenes), notLock,
                           typeClass, 0, 0, 0);
}

void Funnel::Send_Act_Category_Funnel_Show(const std::string& galleryName) {
    // The empty picture name and the index -1 keep e_object and e_source out of the event, since a
    // category as a whole has neither.
    if (!galleryName.empty()) Send_Act_Category_Funnel(Action_Act_Category_Funnel::show_category, galleryName, "", -1);
}

void Funnel::Send_Act_Category_Funnel_Click(const std::string& galleryName) {
    if (!galleryName.empty()) Send_Act_Category_Funnel(Action_Act_Category_Funnel::click_category, galleryName, "", -1);
}

void Funnel::Send_Act_Category_Funnel(Action_Act_Category_Funnel action, const std::string& galleryName,
                                      const std::string& picName, int index) {
    if (galleryName.empty()) {
        engine::Log::Warning("galleryName is null when send act_category_funnel");
        return;
    }
    StatisticsEventMap map;
    map.Insert(K::e_action, std::string(engine::EnumName(action)));
    map.Insert(K::e_scenes, galleryName);
    if (!picName.empty()) map.Insert(K::e_object, picName);
    // Index 0 is the first picture in the list and is sent; only negative values mean that there
    // is no position.
    if (index >= 0) map.Insert(K::e_source, index);
    StatisticsHelper::__Send("act_category_funnel", map, true);
}

// Maps a picture step to a standard shop event: enter is a content view, finish an add to cart,
// share and save both an add to wishlist. Other steps return before any lookup. If the picture's
// facts or the SDK manager are missing, neither Facebook nor Adjust gets the event.
void Funnel::Send_FacebookECommerceEvent(StatisticsImageOperateType action, const std::string& picNameID,
                                         int roomCount) {
    std::string name;
    switch (action) {
    case StatisticsImageOperateType::enter:
        name = "fb_mobile_content_view";
        break;
    case StatisticsImageOperateType::finish:
        name = "fb_mobile_add_to_cart";
        break;
    case StatisticsImageOperateType::share:
    case StatisticsImageOperateType::save:
        name = "fb_mobile_add_to_wishlist";
        break;
    default:
        return;
    }
    const auto picture = Services::FactsOf(picNameID);
    SDKManager* sdk = SDKManager::Instance();
    if (!picture || !sdk) return;
    StatMap properties;
    properties.Insert("fb_content_id", picture->id);
    properties.Insert("fb_content_type", picture->className);
    properties.Insert("fb_description", picture->tags);
    properties.Insert("fb_currency", std::string("USD"));
    // The room count serves as the event's value; it is 0 when the caller had no entry data.
    properties.Insert("_valueToSum", roomCount);
    sdk->SendFacebookEvent(name, properties);
    // Adjust receives the name alone, without the properties.
    sdk->SendEventByAdjust(name);
}

// ---- user properties ----

using Property = StatisticsHelper::SetProperty;

void Property::UserGroupId(int groupId) {
    // The one property here that asks for Google Analytics as well.
    SendProperty("u_group_number", groupId, true);
}
void Property::TotalSessionTime(double total) {
    SendProperty("u_total_session_time", total);
}
void Property::TotalFinishPicCount(int count) {
    SendProperty("u_total_completed_pic_count", count);
}
void Property::TotalPaintTime(double total) {
    SendProperty("u_total_color_time", total);
}

// Reads the current hint count from Services, so the count must be updated before this call. Hint
// and All lead to the same property.
void Property::TotalPropCount(StatisticsPropType propType) {
    if (propType != StatisticsPropType::Hint && propType != StatisticsPropType::All) return;
    SDKManager* sdk = SDKManager::Instance();
    if (!sdk) return;
    StatMap map;
    map.Insert("u_total_hint_count", Services::HintCount());
    sdk->SendProperty(map, SDKPropertyType::SetUserProperty, false);
}

void Property::PropCount(StatisticsPropType propType, int count) {
    // Unlike TotalPropCount, this sends the count it is given, and it ignores All.
    if (propType == StatisticsPropType::Hint) SendProperty("u_total_hint_count", count);
}

// Sends the state of one setting, or of all five when settingType is 5. The numbers are not those
// of Object_Setting: here 3 is the sound effect and 4 the music, there it is the other way round.
void Property::SettingValueChange(int settingType) {
    SDKManager* sdk = SDKManager::Instance();
    if (!sdk) return;
    StatMap map;
    const auto add = [&map](int type) {
        switch (type) {
        case 0:
            // This setting reports the texture's name instead of on or off, and an empty text when
            // the hook is unset.
            map.Insert("u_status_highlight_area",
                       Services::highlightTextureName ? Services::highlightTextureName() : std::string());
            break;
        case 1:
            map.Insert("u_status_auto_switch_color", OnOff(1));
            break;
        case 2:
            map.Insert("u_status_vibration", OnOff(2));
            break;
        case 3:
            map.Insert("u_status_sound_effect", OnOff(3));
            break;
        case 4:
            map.Insert("u_status_music", OnOff(4));
            break;
        default:
            break; // not a setting that is reported
        }
    };
    if (settingType == 5)
        for (int type : {0, 1, 4, 3, 2})
            add(type);
    else
        add(settingType);
    sdk->SendProperty(map, SDKPropertyType::SetUserProperty, false);
}

// Copies the attribution items into user properties, all or none. The map is sent only after the
// loop, so a missing or null item leaves nothing sent: without "costType" the eight items before
// it are dropped too.
void Property::AdjustAttribution(const engine::Json& attribution) {
    static constexpr std::pair<const char*, const char*> kItems[] = {
        {"u_install_trackerToken", "trackerToken"}, {"u_install_trackerName", "trackerName"},
        {"u_install_network", "network"},           {"u_install_campaign", "campaign"},
        {"u_install_adgroup", "adgroup"},           {"u_install_creative", "creative"},
        {"u_install_clickLabel", "clickLabel"},     {"u_install_adid", "adid"},
        {"u_install_costType", "costType"},         {"u_install_costAmount", "costAmount"},
        {"u_install_costCurrency", "costCurrency"}, {"u_fb_install_referrer", "fbInstallReferrer"}};
    SDKManager* sdk = SDKManager::Instance();
    if (!sdk) return;
    StatMap map;
    for (const auto& [property, item] : kItems) {
        const auto at = attribution.is_object() ? attribution.find(item) : attribution.end();
        // The object test comes first and repeats the one above, so at is read only when it points
        // to a found item.
        if (!attribution.is_object() || at == attribution.end() || at->is_null()) {
            engine::Log::Error("AdjustAttribution error {}", fmt::format("the attribution has no {}", item));
            return;
        }
        // Other JSON types are sent as their JSON text, so a cost amount of 1.5 becomes "1.5".
        map.Insert(property, at->is_string() ? at->get<std::string>() : at->dump());
    }
    sdk->SendProperty(map, SDKPropertyType::SetUserProperty, false);
}

void Property::NotificationStatus(bool allowed) {
    SendProperty("u_notification_status", std::string(allowed ? "on" : "off"));
}

void Property::SystemFontSize(int size) {
    static constexpr const char* kNames[] = {"small", "normal", "large"};
    // The range test guards the array index; any size outside 0 to 2 is reported as "normal".
    SendProperty("u_font_size", std::string(size >= 0 && size <= 2 ? kNames[size] : "normal"));
}

// Joins the 1-based positions of the installed packages: with the first and third of three
// installed the text is "13". The order of packageList therefore gives the digits their meaning.
// With none installed, or without an SDK manager, "0" is sent, which no position can produce.
void Property::AppInstalled(const std::vector<std::string>& packageList) {
    SDKManager* sdk = SDKManager::Instance();
    std::string text;
    for (std::size_t i = 0; i < packageList.size(); ++i)
        if (sdk && sdk->IsInstallApp(packageList[i])) text += std::to_string(i + 1);
    SendProperty("u_preference_list", text.empty() ? std::string("0") : text);
}

} // namespace pv
