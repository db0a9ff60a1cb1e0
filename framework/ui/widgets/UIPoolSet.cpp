/*
 * Lends out pooled components by template and takes them back, with one pool in m_PoolsDic for
 * each template's instance id. TakeOut finds or creates the pool, pops an item and writes the pool
 * id and a return callback into its context; PutBack later uses that id to find the same pool.
 * Both look it up through GetPool, which drops an entry whose holder object has been destroyed, so
 * the next TakeOut builds a new pool.
 */
#include "framework/ui/widgets/UIPoolSet.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace pv {

UIPoolSet::UIPoolSet(engine::Transform* holderParent) {
    engine::Object* holder = engine::Object::Create("[UIPoolSet]");
    if (holderParent) holder->transform().SetParent(holderParent, false);
    m_PoolsHolder = holder;
}

PoolId UIPoolSet::GeneratePoolId(const engine::Object* obj) {
    if (!obj) {
        engine::Log::Error("UIPoolSet : GeneratePoolId() : obj == null!");
        return 0;
    }
    return static_cast<PoolId>(InstanceIdOf(obj));
}

ObjectPool<IPoolObject>* UIPoolSet::GetPool(PoolId id) {
    auto found = m_PoolsDic.find(id);
    if (found == m_PoolsDic.end()) return nullptr;
    if (!found->second.holder) {
        m_PoolsDic.erase(found);
        return nullptr;
    }
    return found->second.pool.get();
}

ObjectPool<IPoolObject>* UIPoolSet::CreateNewPool(PoolId id, engine::Object* prefab, bool preInit) {
    if (!prefab || !prefab->IsAlive()) {
        engine::Log::Error("UIPoolSet : CreateNewPool() : the template is missing");
        return nullptr;
    }
    IPoolObject* item = nullptr;
    // The first component that implements the interface supplies the pool's counts, so they are
    // known before a single copy is made.
    for (const auto& component : prefab->components()) {
        item = dynamic_cast<IPoolObject*>(component.get());
        if (item) break;
    }
    if (!item) {
        engine::Log::Error("UIPoolSet : CreateNewPool() : the template {} has no pooled component", prefab->name());
        return nullptr;
    }
    engine::Object* holder =
        engine::Object::Create("pool_" + prefab->name(), m_PoolsHolder ? &m_PoolsHolder->transform() : nullptr);
    auto pool = std::make_unique<ObjectPool<IPoolObject>>(prefab, item->IncreaseCountInPool(), &holder->transform(),
                                                          item->MaxCountInPool());
    if (preInit) pool->Alloc(item->PreInitCountInPool());
    ObjectPool<IPoolObject>* made = pool.get();
    m_PoolsDic[id] = Pool{std::move(pool), holder};
    return made;
}

void UIPoolSet::PreInitPool(engine::Object* prefab) {
    if (!prefab) return;
    const PoolId id = GeneratePoolId(prefab);
    // A pool that already exists is left as it is: calling this twice does not allocate ahead
    // twice.
    if (!GetPool(id)) CreateNewPool(id, prefab, true);
}

IPoolObject* UIPoolSet::TakeOut(engine::Object* prefab) {
    if (!prefab) return nullptr;
    const PoolId id = GeneratePoolId(prefab);
    ObjectPool<IPoolObject>* pool = GetPool(id);
    if (!pool) pool = CreateNewPool(id, prefab, false);
    if (!pool) return nullptr;
    IPoolObject* obj = pool->Pop();
    if (!obj) return nullptr;
    // Starts from the item's existing context, so its other fields survive; only the pool id and
    // the callback are replaced.
    PoolContext context = obj->poolContext() ? *obj->poolContext() : PoolContext{};
    context.poolId = id;
    const engine::RequestToken::Ticket alive = m_Alive.Lifetime();
    // The ticket is tested first, so a callback that outlives the set returns false without
    // touching `this`.
    context.putback = [this, alive](IPoolObject* item) { return alive && PutBack(item); };
    obj->SetPoolContext(std::move(context));
    return obj;
}

bool UIPoolSet::PutBack(IPoolObject* obj) {
    if (!obj || !obj->poolContext()) return false;
    ObjectPool<IPoolObject>* pool = GetPool(obj->poolContext()->poolId);
    if (!pool || !pool->Push(obj)) return false;
    // Only the callback is dropped; the pool id stays in the context.
    if (PoolContext* context = obj->poolContext()) context->putback = nullptr;
    return true;
}

void UIPoolSet::PutBackAll() {
    for (auto& [id, entry] : m_PoolsDic) {
        // Entries without a holder are skipped rather than erased, as erasing here would
        // invalidate the loop's iterator.
        if (!entry.holder) continue;
        entry.pool->PushAll([](IPoolObject* item) {
            if (PoolContext* context = item->poolContext()) context->putback = nullptr;
        });
    }
}

void UIPoolSet::Clear() {
    for (auto& [id, entry] : m_PoolsDic) {
        entry.pool->Clear(false);
        if (entry.holder) engine::DestroyImmediate(entry.holder.Get());
    }
    m_PoolsDic.clear();
}

} // namespace pv
