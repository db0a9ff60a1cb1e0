#pragma once

#include <string_view>
#include <vector>

#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/net/NetLoadRequest.h"

namespace pv {

/// Scores the CDN hosts from finished downloads and keeps the scores in a preference. The scores choose nothing
/// yet: every CDN URL starts on the first host. Main thread only.
class NetCDNPlanner : public ComponentSingleton<NetCDNPlanner> {
public:
    struct CDNInfo {
        int index = 0;
        /// Kept within 1 to 99.
        int weight = 50;
        float bytePerSecond_last = 0;
    };

    static constexpr std::string_view kSaveKey = "___NetCDNPlanner_SaveData";

    static bool HasInited() { return s_HasInited; }
    int GetBetterCDNIndex() const { return 0; }
    void SaveData() const;
    const std::vector<CDNInfo>& CDNInfoList() const { return m_CDNInfoList; }

    void OnNetLoadSuccess(const NetLoadSuccessArgs& args);
    void OnNetLoadFailed(const NetLoadFailedArgs& args);

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    void AddWeight(int index, int weight);

    static inline bool s_HasInited = false;
    std::vector<CDNInfo> m_CDNInfoList;
};

} // namespace pv
