/*
 * Keeps a weight and a last measured speed for each CDN host and adjusts them from load events.
 * OnInit subscribes and restores the saved list, successes and failures then shift weight between
 * hosts through AddWeight, and SaveData stores the list under the same key.
 */
#include "framework/runtime/net/NetCDNPlanner.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/host/Preferences.h"

namespace pv {

void NetCDNPlanner::OnInit() {
    s_HasInited = true;
    NetLoadCallbackDefine::onNetLoadSuccess.Add({this, &NetCDNPlanner::OnNetLoadSuccess});
    NetLoadCallbackDefine::onNetLoadFailed.Add({this, &NetCDNPlanner::OnNetLoadFailed});

    const std::string saved = engine::Preferences::GetString(kSaveKey);
    if (!saved.empty()) {
        try {
            for (const engine::Json& entry : engine::Json::parse(saved)) {
                m_CDNInfoList.push_back({entry.at("index").get<int>(), entry.at("weight").get<int>(),
                                         engine::ToFloat(entry.at("bytePerSecond_last"))});
            }
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
            // Drops entries read before the error, so that a half-restored list gives way to the
            // defaults below.
            m_CDNInfoList.clear();
        }
    }
    if (m_CDNInfoList.empty()) m_CDNInfoList = {{0, 50, 0}, {1, 50, 0}};
}

void NetCDNPlanner::OnDestroy() {
    // The subscriptions carry a pointer to this object, so they must go before it does.
    NetLoadCallbackDefine::onNetLoadSuccess.RemoveTarget(this);
    NetLoadCallbackDefine::onNetLoadFailed.RemoveTarget(this);
    ComponentSingleton<NetCDNPlanner>::OnDestroy();
}

void NetCDNPlanner::OnNetLoadSuccess(const NetLoadSuccessArgs& args) {
    // A zero time would divide by zero, and with fewer than two hosts the neighbour q would be p
    // itself.
    if (!args.isUseCDN || args.loadTime == 0 || m_CDNInfoList.size() < 2) return;
    auto found = std::find_if(m_CDNInfoList.begin(), m_CDNInfoList.end(),
                              [&](const CDNInfo& info) { return info.index == args.cdnIndex; });
    if (found == m_CDNInfoList.end()) return;
    const std::size_t p = static_cast<std::size_t>(found - m_CDNInfoList.begin());
    const std::size_t q = (p + 1) % m_CDNInfoList.size();
    // The speed is compared with the last one stored for the next host in the list. If host 0 now
    // reaches 300 and host 1 last had 200, host 0 gains a point; at 100, host 1 gains it. Equal
    // speeds change nothing.
    const float speed = static_cast<float>(args.loadByteCount) / args.loadTime;
    m_CDNInfoList[p].bytePerSecond_last = speed;
    // The list position stands for the host index here; the two agree for the list this planner makes.
    if (speed > m_CDNInfoList[q].bytePerSecond_last)
        AddWeight(static_cast<int>(p), 1);
    else if (speed < m_CDNInfoList[q].bytePerSecond_last)
        AddWeight(static_cast<int>(q), 1);
}

void NetCDNPlanner::OnNetLoadFailed(const NetLoadFailedArgs& args) {
    if (!args.isUseCDN) return;
    if (args.type == NetLoadFailedArgs::FailedType::Timeout) AddWeight(args.cdnIndex, -2);
    if (args.type == NetLoadFailedArgs::FailedType::LoadFailed) AddWeight(args.cdnIndex, -3);
}

// What the named host gains, the others each lose. From 50 and 50, a timeout on host 0 gives 48
// and 52.
void NetCDNPlanner::AddWeight(int index, int weight) {
    for (CDNInfo& info : m_CDNInfoList) {
        info.weight += info.index == index ? weight : -weight;
        // Keeps every weight from 1 to 99. Two weights that add up to 100 still do so afterwards:
        // 99 and 1 with another point for the first stay 99 and 1.
        info.weight = std::clamp(info.weight, 1, 99);
    }
}

void NetCDNPlanner::SaveData() const {
    engine::Json list = engine::Json::array();
    // The field names must match those OnInit reads with at(), which throws on a missing one and
    // so discards the saved list.
    for (const CDNInfo& info : m_CDNInfoList)
        list.push_back(
            {{"index", info.index}, {"weight", info.weight}, {"bytePerSecond_last", info.bytePerSecond_last}});
    const std::string text = list.dump();
    if (!text.empty()) engine::Preferences::SetString(kSaveKey, text);
}

} // namespace pv
