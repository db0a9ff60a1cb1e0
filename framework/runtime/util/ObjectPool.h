#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace pv {

class IPoolObject;

/// Identity of a pool: the hash of a template path (below 2^32), or a template's InstanceIdOf.
using PoolId = std::int64_t;

/// Which pool an object that is out belongs to, and how it goes back there.
struct PoolContext {
    PoolId poolId = 0;
    /// Set while the object is out; cleared once it is back.
    std::function<bool(IPoolObject*)> putback;
};

/// A pooled scene component that carries its own pool settings.
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual void OnSpawn() = 0;
    virtual void OnUnspawn() = 0;
    virtual int PreInitCountInPool() const = 0;
    virtual int IncreaseCountInPool() const = 0;
    /// 0 or less: no upper bound.
    virtual int MaxCountInPool() const = 0;
    virtual engine::Object* AttachedEngineObject() = 0;
    virtual PoolContext* poolContext() = 0;
    virtual void SetPoolContext(PoolContext context) = 0;
};

/// Copies of one template, made ahead or on demand, handed out and taken back. T is a component class, or an
/// interface of one (IPoolObject), on the template's object. Idle copies hang inactive under the idle parent. Main
/// thread only.
template <class T>
class ObjectPool {
public:
    /// Negative counts count as 0; a maximum of 0 means no bound.
    ObjectPool(engine::Object* prefab, int increaseCount, engine::Transform* idleParent, int maxCount)
        : m_Prefab(prefab), m_IncreaseCount(std::max(increaseCount, 0)), m_MaxCount(std::max(maxCount, 0)),
          m_IdleParent(idleParent) {}

    /// Makes up to `allocCount` idle copies, never more than the maximum in all. A copy without T is destroyed and
    /// logged.
    void Alloc(int allocCount) {
        if (m_MaxCount > 0) {
            if (Count() >= m_MaxCount) return;
            allocCount = std::min(allocCount, m_MaxCount - Count());
        }
        for (int i = 0; i < allocCount && m_Prefab; ++i) {
            engine::Object* copy = engine::Instantiate(*m_Prefab);
            if (!copy) continue;
            copy->transform().SetParent(m_IdleParent.Get(), false);
            copy->SetActive(false);
            T* item = copy->GetComponent<T>();
            if (!item) {
                const std::string name(engine::TypeNameOf<T>());
                engine::Log::Error("ObjectPool<{0}> : Alloc() : T is null! T = {0}", name);
                engine::DestroyImmediate(copy);
                continue;
            }
            m_IdleStack.push_back({dynamic_cast<engine::Component*>(item), item});
        }
    }

    /// The copy idled last, made active after OnSpawn; null when the pool is dry and may not grow.
    T* Pop() {
        DropDestroyed();
        if (m_IdleStack.empty() && m_IncreaseCount > 0) {
            Alloc(m_IncreaseCount);
            DropDestroyed();
        }
        if (m_IdleStack.empty()) return nullptr;
        const Entry entry = m_IdleStack.back();
        m_IdleStack.pop_back();
        m_UsingList.push_back(entry);
        entry.item->OnSpawn();
        entry.component->gameObject().SetActive(true);
        return entry.item;
    }

    /// False for null and for what this pool did not hand out (or already took back).
    bool Push(T* obj) {
        DropDestroyed();
        const auto at =
            std::find_if(m_UsingList.begin(), m_UsingList.end(), [&](const Entry& entry) { return entry.item == obj; });
        if (!obj || at == m_UsingList.end()) return false;
        const Entry entry = std::move(*at); // read before the erase moves what follows into its place
        m_UsingList.erase(at);
        Idle(entry);
        return true;
    }

    /// Takes back everything that is out, the last handed out first.
    void PushAll(const std::function<void(T*)>& onBeforePush = {}) {
        DropDestroyed();
        while (!m_UsingList.empty()) {
            const Entry entry = m_UsingList.back();
            m_UsingList.pop_back();
            if (!entry.component) continue; // destroyed by the callback of another
            if (onBeforePush) onBeforePush(entry.item);
            Idle(entry);
        }
    }

    /// Destroys every copy, idle or out; with `deleteHolderObject` also the idle parent's object.
    void Clear(bool deleteHolderObject) {
        for (auto* list : {&m_IdleStack, &m_UsingList}) {
            for (const Entry& entry : *list)
                if (entry.component) engine::DestroyImmediate(&entry.component->gameObject());
            list->clear();
        }
        if (deleteHolderObject && m_IdleParent) engine::DestroyImmediate(&m_IdleParent->gameObject());
    }

    /// Idle and in use; copies destroyed elsewhere no longer count.
    int Count() {
        DropDestroyed();
        return static_cast<int>(m_IdleStack.size() + m_UsingList.size());
    }

private:
    /// The component's handle tells whether the copy still exists; `item` is the same component seen as T.
    struct Entry {
        engine::Handle<engine::Component> component;
        T* item;
    };

    void Idle(const Entry& entry) {
        entry.item->OnUnspawn();
        engine::Object& object = entry.component->gameObject();
        object.SetActive(false);
        engine::Transform& transform = object.transform();
        transform.SetParent(m_IdleParent.Get(), false);
        transform.SetLocalPosition({0, 0, 0});
        transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
        if (m_Prefab) transform.SetLocalScale(m_Prefab->transform().localScale());
        m_IdleStack.push_back(entry);
    }
    void DropDestroyed() {
        const auto gone = [](const Entry& entry) { return !entry.component; };
        std::erase_if(m_IdleStack, gone);
        std::erase_if(m_UsingList, gone);
    }

    engine::Handle<engine::Object> m_Prefab;
    int m_IncreaseCount;
    int m_MaxCount;
    engine::Handle<engine::Transform> m_IdleParent;
    std::vector<Entry> m_IdleStack;
    std::vector<Entry> m_UsingList;
};

/// Identity of a template, which items remember so that they go back to the pool of their template.
using InstanceId = std::uintptr_t;
inline InstanceId InstanceIdOf(const engine::Object* object) {
    return reinterpret_cast<InstanceId>(object);
}

/// A pooled object of any template.
class IObjPoolItem {
public:
    virtual ~IObjPoolItem() = default;
    virtual void OnGet() = 0;
    virtual void OnRelease() = 0;
    virtual engine::Object* GetEngineObject() = 0;
    virtual InstanceId ParentInstanceID() const = 0;
    virtual void SetParentInstanceID(InstanceId id) = 0;
};

/// The item that a pool adds to copies that have none: shown when taken, hidden when given back.
class ObjectPoolItem : public engine::Component, public IObjPoolItem {
public:
    void OnGet() override { gameObject().SetActive(true); }
    void OnRelease() override { gameObject().SetActive(false); }
    engine::Object* GetEngineObject() override { return &gameObject(); }
    InstanceId ParentInstanceID() const override { return parentId; }
    void SetParentInstanceID(InstanceId id) override { parentId = id; }

    InstanceId parentId = 0;
};

/// Idle copies of one template, last in first out. Main thread only.
class SinglePool {
public:
    /// An idle copy that still exists, or a new one; null for a missing template.
    engine::Object* Get(engine::Object* prefab);
    /// False for null, for an object without IObjPoolItem, for one already destroyed, and for one already in the
    /// pool (a second release would hand it out twice).
    bool Release(engine::Object* obj);
    /// Destroys every pooled copy that still exists.
    void Clear();
    std::size_t Count() const { return m_pool.size(); }

private:
    std::vector<engine::Handle<engine::Object>> m_pool;
};

} // namespace pv
