/*
 * Keeps one pool per template in a map and lends out copies that carry their own way back. A
 * template comes in either as a live object, keyed by its instance id, or as a path, keyed by the
 * path's hash and first turned into a cached original. Pools must be made before use, since
 * TakeOut only looks them up. Clear forgets the pools but leaves the cached originals, which later
 * pools can use again.
 */
#include "framework/runtime/util/PoolManager.h"

#include "engine/scene/Template.h"
#include "framework/runtime/util/StaticTool.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PoolManager);

void PoolManager::OnInit() {
    // Until this has run, the holders made below get a null parent instead of this object.
    m_PoolsHolder = &gameObject();
}

void PoolManager::PreInitPool(engine::Object* prefab) {
    if (!prefab) return;
    const PoolId id = PoolIdOf(prefab);
    // A repeated call is normal here, while CreateNewPool treats a known id as an error and logs
    // it, so the check comes first.
    if (!m_PoolsDic.contains(id)) CreateNewPool(id, prefab, true);
}

// All refusals come before the holder is created, so a failed call leaves no empty "pool_" object
// behind. The returned pointer is borrowed: the map owns the pool until Clear.
ObjectPool<IPoolObject>* PoolManager::CreateNewPool(PoolId poolId, engine::Object* prefab, bool preInit) {
    if (!prefab || !prefab->IsAlive()) return nullptr;
    IPoolObject* settings = prefab->GetComponent<IPoolObject>();
    if (!settings) {
        engine::Log::Error("PoolManager.CreateNewPool: no IPoolObject on the template {}", prefab->name());
        return nullptr;
    }
    if (m_PoolsDic.contains(poolId)) {
        engine::Log::Error("PoolManager.CreateNewPool: a pool with id {} exists already", poolId);
        return nullptr;
    }
    engine::Object* holder = engine::Object::Create("pool_" + prefab->name());
    holder->transform().SetParent(m_PoolsHolder ? &m_PoolsHolder->transform() : nullptr, false);
    auto pool = std::make_unique<ObjectPool<IPoolObject>>(prefab, settings->IncreaseCountInPool(), &holder->transform(),
                                                          settings->MaxCountInPool());
    if (preInit) pool->Alloc(settings->PreInitCountInPool());
    return m_PoolsDic.emplace(poolId, std::move(pool)).first->second.get();
}

void PoolManager::PreInitPool(std::string_view prefabPath) {
    const PoolId id = GeneratePoolId(prefabPath);
    // Checking the id first also spares loading the template when its pool is already there.
    if (!m_PoolsDic.contains(id)) CreateNewPool(id, prefabPath, true);
}

ObjectPool<IPoolObject>* PoolManager::CreateNewPool(PoolId poolId, std::string_view prefabPath, bool preInit) {
    engine::Object* prefab = LoadPrefab(prefabPath);
    if (!prefab) {
        engine::Log::Error("PoolManager.CreateNewPool: no template {}", prefabPath);
        return nullptr;
    }
    return CreateNewPool(poolId, prefab, preInit);
}

engine::Object* PoolManager::LoadPrefab(std::string_view prefabPath) {
    if (auto found = m_Prefabs.find(prefabPath); found != m_Prefabs.end()) {
        if (engine::Object* prefab = found->second.Get()) return prefab;
        // The handle is empty because the original was destroyed. The stale entry must go, since
        // emplace below does not overwrite an existing key.
        m_Prefabs.erase(found);
    }
    // Under an inactive parent the original never takes part in a frame; its copies are placed elsewhere.
    if (!m_PrefabsHolder) {
        engine::Object* holder = engine::Object::Create("prefabs");
        holder->SetActive(false);
        holder->transform().SetParent(m_PoolsHolder ? &m_PoolsHolder->transform() : nullptr, false);
        m_PrefabsHolder = holder;
    }
    engine::Object* prefab = engine::Templates::Instantiate(prefabPath, &m_PrefabsHolder->transform());
    // A failed load is not remembered, so the next call for that path tries again.
    if (prefab) m_Prefabs.emplace(std::string(prefabPath), prefab);
    return prefab;
}

ObjectPool<IPoolObject>* PoolManager::GetPool(PoolId poolId) {
    const auto found = m_PoolsDic.find(poolId);
    if (found == m_PoolsDic.end()) return nullptr;
    if (!found->second) {
        m_PoolsDic.erase(found);
        return nullptr;
    }
    return found->second.get();
}

PoolId PoolManager::GeneratePoolId(std::string_view prefabPath) {
    return static_cast<PoolId>(StaticTool::HashString(prefabPath));
}

// The context is set anew on each take, because PutBack clears its callback when the object
// returns.
IPoolObject* PoolManager::TakeOut(PoolId poolId) {
    ObjectPool<IPoolObject>* pool = GetPool(poolId);
    IPoolObject* obj = pool ? pool->Pop() : nullptr;
    if (!obj) return nullptr;
    // The context outlives the manager's instance: it asks for the current one when used.
    obj->SetPoolContext({poolId, [](IPoolObject* self) {
                             PoolManager* manager = InstanceNotAutoCreate();
                             return manager && manager->PutBack(self);
                         }});
    return obj;
}

bool PoolManager::PutBack(IPoolObject* obj) {
    PoolContext* context = obj ? obj->poolContext() : nullptr;
    if (!context || !context->putback) return false;
    ObjectPool<IPoolObject>* pool = GetPool(context->poolId);
    if (!pool || !pool->Push(obj)) return false;
    // The callback doubles as the mark that the object is out: once cleared, a second PutBack
    // returns false before it reaches the pool. It is cleared only after a successful Push, so a
    // refused object keeps its way back.
    context->putback = nullptr;
    return true;
}

// After this, a PutBack under an old id finds no pool and returns false until a pool with that id
// is made again.
void PoolManager::Clear() {
    for (auto& [id, pool] : m_PoolsDic)
        if (pool) pool->Clear(false);
    m_PoolsDic.clear();
}

} // namespace pv
