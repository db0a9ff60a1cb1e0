#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/util/ObjectPool.h"

namespace pv {

/// The pools of effect objects, one per template, each holding its idle copies under an object "pool_<template>"
/// below the manager's own. Objects come out with a context through which they can put themselves back. Main thread.
class PoolManager : public ComponentSingleton<PoolManager> {
public:
    /// Makes the template's pool (with its first copies) unless it exists.
    void PreInitPool(engine::Object* prefab);
    /// The same for a packed template by its path; the pool's id is the path's.
    void PreInitPool(std::string_view prefabPath);
    /// Null, with an error line, when the template has no IPoolObject component.
    ObjectPool<IPoolObject>* CreateNewPool(PoolId poolId, engine::Object* prefab, bool preInit);
    /// Null, with an error line, also when there is no packed template of that path.
    ObjectPool<IPoolObject>* CreateNewPool(PoolId poolId, std::string_view prefabPath, bool preInit);
    /// The original that the copies of a packed template are made from: built once and kept, out of sight, under an
    /// inactive object of the manager's. Null when there is no such template (the template source logs why).
    engine::Object* LoadPrefab(std::string_view prefabPath);
    ObjectPool<IPoolObject>* GetPool(PoolId poolId);
    /// The same for every run and equal paths.
    static PoolId GeneratePoolId(std::string_view prefabPath);
    static PoolId PoolIdOf(const engine::Object* prefab) { return static_cast<PoolId>(InstanceIdOf(prefab)); }

    /// An active copy from the pool (after OnSpawn) that knows its way back; null when there is no such pool or it
    /// is dry and may not grow.
    IPoolObject* TakeOut(PoolId poolId);
    IPoolObject* TakeOut(engine::Object* prefab) { return prefab ? TakeOut(PoolIdOf(prefab)) : nullptr; }
    IPoolObject* TakeOut(std::string_view prefabPath) { return TakeOut(GeneratePoolId(prefabPath)); }
    /// False for null, for an object that is not out of one of these pools, or that its pool did not hand out.
    bool PutBack(IPoolObject* obj);
    /// Destroys the copies of every pool (the holders stay) and forgets the pools.
    void Clear();

protected:
    void OnInit() override;

private:
    engine::Handle<engine::Object> m_PoolsHolder;
    engine::Handle<engine::Object> m_PrefabsHolder;
    std::map<std::string, engine::Handle<engine::Object>, std::less<>> m_Prefabs;
    std::map<PoolId, std::unique_ptr<ObjectPool<IPoolObject>>> m_PoolsDic;
};

} // namespace pv
