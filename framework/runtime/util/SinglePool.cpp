/*
 * Recycles copies of a template: Get reuses the copy released last or makes a new one, and Release
 * stacks a copy for reuse. Only idle copies are held, through handles, so one destroyed meanwhile
 * is noticed when its turn comes.
 */
#include <algorithm>

#include "framework/runtime/util/ObjectPool.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ObjectPoolItem);

// An idle copy is handed out without comparing it with the given template, so one pool must serve
// one template.
engine::Object* SinglePool::Get(engine::Object* prefab) {
    if (!prefab || !prefab->IsAlive()) return nullptr;
    while (!m_pool.empty()) {
        engine::Object* pooled = m_pool.back().Get();
        m_pool.pop_back();
        if (!pooled) break; // destroyed while idle: make a new copy instead
        if (auto* item = pooled->GetComponent<IObjPoolItem>()) item->OnGet();
        return pooled;
    }
    engine::Object* copy = engine::Instantiate(*prefab);
    if (!copy) {
        engine::Log::Error("Pop Ctrl Instantiate Error");
        return nullptr;
    }
    IObjPoolItem* item = copy->GetComponent<IObjPoolItem>();
    // Release refuses an object without an item component, so a copy that lacks one gets it here.
    if (!item) item = copy->AddComponent<ObjectPoolItem>();
    item->OnGet();
    item->SetParentInstanceID(InstanceIdOf(prefab));
    return item->GetEngineObject();
}

bool SinglePool::Release(engine::Object* obj) {
    if (!obj || !obj->IsAlive()) return false;
    IObjPoolItem* item = obj->GetComponent<IObjPoolItem>();
    if (!item) return false;
    if (std::find(m_pool.begin(), m_pool.end(), engine::Handle<engine::Object>(obj)) != m_pool.end()) {
        engine::Log::Error("SinglePool::Release: {} is already in the pool", obj->name());
        return false;
    }
    item->OnRelease();
    // OnRelease may have destroyed the object, so it is fetched and checked again before it is
    // stored.
    engine::Object* object = item->GetEngineObject();
    if (!object || !object->IsAlive()) return false;
    m_pool.emplace_back(object);
    return true;
}

void SinglePool::Clear() {
    for (const auto& pooled : m_pool)
        if (pooled) engine::DestroyImmediate(pooled.Get());
    m_pool.clear();
}

} // namespace pv
