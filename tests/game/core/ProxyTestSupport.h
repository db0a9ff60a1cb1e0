#pragma once

#include <memory>

#include "game/core/data/DataManager.h"

namespace pv::test {

/// Registers a proxy of class T with the data manager and reads its save file as the boot does: load, decode, parse.
template <class T>
T& AddLoadedProxy() {
    DataManager::Instance().AddData(std::make_unique<T>());
    T& proxy = *DataManager::Instance().GetData<T>();
    proxy.Load();
    proxy.Decode();
    proxy.Parse();
    return proxy;
}

} // namespace pv::test
