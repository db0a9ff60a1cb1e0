/*
 * Finds a template's stack by the template's address and leaves handing out, taking back and
 * destroying copies to that stack.
 */
#include "framework/runtime/util/ObjPool.h"

namespace pv {

engine::Object* ObjPool::Get(engine::Object* prefab) {
    if (!prefab) return nullptr;
    return m_bigPool[InstanceIdOf(prefab)].Get(prefab);
}

bool ObjPool::Release(engine::Object* obj) {
    IObjPoolItem* item = obj && obj->IsAlive() ? obj->GetComponent<IObjPoolItem>() : nullptr;
    return item && m_bigPool[item->ParentInstanceID()].Release(obj);
}

// Empties the stacks but keeps their entries, so Exist stays true.
void ObjPool::Clear() {
    for (auto& [id, pool] : m_bigPool)
        pool.Clear();
}

void ObjPool::Clear(InstanceId instanceId) {
    if (const auto found = m_bigPool.find(instanceId); found != m_bigPool.end()) found->second.Clear();
}

} // namespace pv
