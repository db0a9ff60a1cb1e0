#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/data/DataProxy.h"

namespace pv {

/// Owns the game's data proxies, made in a fixed order at initialisation and found by their exact class. The boot runs
/// the three passes (load, decode, parse) in that order; each calls the phase of every proxy in registration order and
/// waits frame by frame only on a proxy that has not reported done, so a pass of proxies that finish at once runs in
/// one frame. Progress goes out as LoadData_Process_. Main thread.
class DataManager : public Singleton<DataManager> {
public:
    /// The registered proxy whose class is exactly T, or null.
    template <class T>
    T* GetData() const {
        auto found = m_DicData.find(std::type_index(typeid(T)));
        return found == m_DicData.end() ? nullptr : static_cast<T*>(found->second);
    }

    /// Initialises the proxy and appends it to the registry; a proxy of a class already registered is refused with an
    /// error line. `inPasses` false keeps it out of the passes and the save set (the bundle proxy).
    void AddData(std::unique_ptr<IDataProxy> proxy, bool inPasses = true);

    /// Registers the game's proxies in their fixed order; the boot calls it once, after the folders and the clock
    /// exist. Does nothing when proxies are registered already.
    void AddGameProxies();

    engine::Routine LoadData();
    engine::Routine DecodeData();
    engine::Routine ParseData();

    /// Set once the parse pass has ended.
    bool LoadDataFinished() const { return m_LoadDataFinished; }
    /// The proxies of the passes, in registration order.
    const std::vector<IDataProxy*>& DataArray() const { return m_DataArray; }

protected:
    void OnInit() override;

private:
    enum class Phase { Load, Decode, Parse };
    static engine::Routine RunPass(Phase phase, float start, float target);

    std::vector<std::unique_ptr<IDataProxy>> m_Owned;
    std::vector<IDataProxy*> m_DataArray;
    std::map<std::type_index, IDataProxy*> m_DicData;
    bool m_LoadDataFinished = false;
};

} // namespace pv
