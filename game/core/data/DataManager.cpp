/*
 * Builds the registry of data proxies and drives them through loading. AddGameProxies registers
 * the proxies in order, and AddData takes ownership, indexes each by its type and initialises it.
 * The Load, Decode and Parse passes then run as coroutines over the same list, one proxy at a
 * time, reporting progress from 0 to 1. They are meant to run in that order, since the finished
 * flag is set by the Parse pass alone.
 */
#include "game/core/data/DataManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "framework/ui/guide/GuideDataProxy.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/catalogue/NetCategoryDataProxy.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/LanguageProxy.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/AssetbundleProxy.h"
#include "game/core/util/IGameServices.h"

namespace pv {

void DataManager::OnInit() {}

void DataManager::AddGameProxies() {
    // A second call does nothing, so existing proxies and their data survive it.
    if (!m_DataArray.empty()) return;
    // The services' proxies come from above the core; without the services they are left out.
    using Proxy = IGameServices::Proxy;
    // Gives null when there are no services; AddData drops a null, so the remaining proxies keep
    // their relative order.
    const auto service = [](Proxy proxy) -> std::unique_ptr<IDataProxy> {
        IGameServices* services = IGameServices::instance;
        return services ? services->MakeProxy(proxy) : nullptr;
    };
    // The proxies in their fixed order.
    AddData(std::make_unique<ConfigDataProxy>());
    AddData(service(Proxy::Statistics));
    AddData(std::make_unique<LanguageProxy>());
    AddData(std::make_unique<PlayerDataProxy>());
    AddData(std::make_unique<MD5ConfigDataProxy>());
    AddData(std::make_unique<NetAssetDataProxy>());
    AddData(service(Proxy::InnerVideo));
    AddData(std::make_unique<NetCategoryDataProxy>());
    AddData(std::make_unique<NetPictureDataProxy>());
    AddData(std::make_unique<NetDailyDataProxy>());
    AddData(service(Proxy::LiquidityStatistics));
    AddData(service(Proxy::AdEarningStatistics));
    AddData(std::make_unique<GuideDataProxy>());
    // After the proxies of the passes, outside them.
    AddData(std::make_unique<AssetbundleProxy>(), false);
}

void DataManager::AddData(std::unique_ptr<IDataProxy> proxy, bool inPasses) {
    if (!proxy) return;
    IDataProxy& added = *proxy;
    // typeid on a reference yields the concrete class, not IDataProxy, so each proxy class gets
    // its own key.
    const std::type_index type(typeid(added));
    // The first registration wins. A duplicate is still owned by the local pointer here, so
    // returning destroys it before its Init could run.
    if (m_DicData.contains(type)) {
        engine::Log::Error("DataManager: {} is registered already", type.name());
        return;
    }
    IDataProxy* raw = proxy.get();
    // m_Owned alone keeps the proxy alive; the array and the map hold plain pointers into it.
    m_Owned.push_back(std::move(proxy));
    if (inPasses) m_DataArray.push_back(raw);
    // Registered before Init, so that a proxy's Init finds itself and every earlier proxy.
    m_DicData.emplace(type, raw);
    raw->Init();
}

engine::Routine DataManager::LoadData() {
    return RunPass(Phase::Load, 0.0f, 0.33f);
}
engine::Routine DataManager::DecodeData() {
    return RunPass(Phase::Decode, 0.33f, 0.66f);
}
engine::Routine DataManager::ParseData() {
    return RunPass(Phase::Parse, 0.66f, 1.0f);
}

engine::Routine DataManager::RunPass(Phase phase, float start, float target) {
    // Iterates over a copy, because the routine is suspended between frames and a registration in
    // that time could otherwise invalidate the loop.
    const std::vector<IDataProxy*> proxies = Instance().m_DataArray;
    // With nine proxies the Load pass moves about 0.037 per proxy. An empty list makes this value
    // meaningless, but the loop that uses it never runs.
    const float step = (target - start) / static_cast<float>(proxies.size());
    float progress = start;
    for (IDataProxy* proxy : proxies) {
        switch (phase) {
        case Phase::Load:
            proxy->Load();
            break;
        case Phase::Decode:
            proxy->Decode();
            break;
        case Phase::Parse:
            proxy->Parse();
            break;
        }
        // Checks once per frame, so the next proxy does not start until this one is done; a proxy
        // that never reports done holds up the whole pass.
        while (!proxy->IsDone())
            co_await engine::NextFrame();
        progress += step;
        GameEventManager::DispatchEvent(GameEventType::LoadData_Process_, GameEventArgs::LoadData_Process{progress});
    }
    // Sends the exact end value, since the repeated additions may land slightly beside it.
    GameEventManager::DispatchEvent(GameEventType::LoadData_Process_, GameEventArgs::LoadData_Process{target});
    if (phase == Phase::Parse) Instance().m_LoadDataFinished = true;
}

} // namespace pv
