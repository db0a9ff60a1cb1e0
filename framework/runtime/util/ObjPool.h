#pragma once

#include <map>

#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/util/ObjectPool.h"

namespace pv {

/// Idle copies of any template, one stack per template; items remember their template, so that they go back to its
/// stack. Main thread.
class ObjPool : public Singleton<ObjPool> {
public:
    /// A copy of the template, pooled or new; null for a missing template.
    engine::Object* Get(engine::Object* prefab);
    /// False for null or an object without IObjPoolItem, or when its stack refuses it.
    bool Release(engine::Object* obj);
    bool Exist(const engine::Object* prefab) const { return m_bigPool.contains(InstanceIdOf(prefab)); }
    void Clear();
    void Clear(InstanceId instanceId);
    void Clear(const engine::Object* prefab) { Clear(InstanceIdOf(prefab)); }

private:
    std::map<InstanceId, SinglePool> m_bigPool;
};

} // namespace pv
