#pragma once

// Pools of UI objects that come and go in large numbers (the room numbers), one per template, under one holder
// "[UIPoolSet]". Objects are made ahead (PreInitCountInPool) and in steps (IncreaseCountInPool), never destroyed
// while the set lives, and parked inactive under "pool_<template>" when idle. A taken object remembers its way back
// in its PoolContext. A pool at its maximum with nothing idle gives nothing. Main thread only.

#include <map>
#include <memory>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/util/ObjectPool.h"

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace pv {

class UIPoolSet {
public:
    explicit UIPoolSet(engine::Transform* holderParent);
    UIPoolSet(const UIPoolSet&) = delete;
    UIPoolSet& operator=(const UIPoolSet&) = delete;

    void PreInitPool(engine::Object* prefab);
    void PreInitPool(std::string_view path) { PreInitPool(LoadTemplate(path)); }
    /// Null for a missing template or a dry pool.
    IPoolObject* TakeOut(engine::Object* prefab);
    IPoolObject* TakeOut(std::string_view path) { return TakeOut(LoadTemplate(path)); }
    /// False for null, an object without a context, one from another set, and one already back.
    bool PutBack(IPoolObject* obj);
    /// Every object in use goes back, the newest first.
    void PutBackAll();
    /// Destroys every pool and its objects; the holder stays.
    void Clear();
    ObjectPool<IPoolObject>* GetPool(PoolId id);
    /// Null (and an error line) for a missing template or one without an IPoolObject.
    ObjectPool<IPoolObject>* CreateNewPool(PoolId id, engine::Object* prefab, bool preInit);
    /// The template's identity; 0 with an error line for none.
    static PoolId GeneratePoolId(const engine::Object* obj);
    /// Templates by path are not kept here: always null.
    engine::Object* LoadTemplate(std::string_view path) { return nullptr; }

    engine::Object* PoolsHolder() const { return m_PoolsHolder.Get(); }

private:
    struct Pool {
        std::unique_ptr<ObjectPool<IPoolObject>> pool;
        engine::Handle<engine::Object> holder;
    };

    engine::Handle<engine::Object> m_PoolsHolder;
    std::map<PoolId, Pool> m_PoolsDic;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
