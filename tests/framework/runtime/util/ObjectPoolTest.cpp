/*
 * Exercises four ways of reusing scene objects: a typed pool with a growth step and a maximum, a
 * simple pool for copies of a template, and two shared managers that keep a pool per template. The
 * tests follow copies from creation through handing out and return to clearing, and check that a
 * second return of the same copy is refused. The fixture supplies the template and a holder under
 * which the typed pool parks its idle copies.
 */
#include "framework/runtime/util/ObjectPool.h"

#include "engine/scene/Template.h"
#include "framework/runtime/util/ObjPool.h"
#include "framework/runtime/util/PoolManager.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace pv {
namespace {

// A poolable component that counts its spawn and unspawn calls. Pools made by the manager take
// their first count of 2 from here, while tests that build an ObjectPool directly pass their own
// growth step and maximum.
struct PoolSpark : engine::Component, IPoolObject {
    void OnSpawn() override { ++spawns; }
    void OnUnspawn() override { ++unspawns; }
    int PreInitCountInPool() const override { return 2; }
    int IncreaseCountInPool() const override { return 5; }
    int MaxCountInPool() const override { return 3; }
    engine::Object* AttachedEngineObject() override { return &gameObject(); }
    // Hands out the address of the member, so what is changed through the pointer stays with this
    // component and is seen by later calls.
    PoolContext* poolContext() override { return &context; }
    void SetPoolContext(PoolContext value) override { context = std::move(value); }

    int spawns = 0;
    int unspawns = 0;
    PoolContext context;
};
// Registering the class lets the JSON template further down name PoolSpark in its component list.
ENGINE_REGISTER_CLASS(engine::Component, PoolSpark);

class ObjectPoolTest : public engine::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        prefab = engine::Object::Create("Spark");
        prefab->AddComponent<PoolSpark>();
        // A scale other than 1 lets the tests tell a return to the template's scale from a reset
        // to identity.
        prefab->transform().SetLocalScale({2, 2, 2});
        holder = engine::Object::Create("pool_Spark");
    }
    engine::Object* prefab = nullptr;
    engine::Object* holder = nullptr;
};

TEST_F(ObjectPoolTest, GrowsOnDemandUpToItsMaximum) {
    ObjectPool<PoolSpark> pool(prefab, 5, &holder->transform(), 3);
    pool.Alloc(2);
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(holder->transform().childCount(), 2);
    EXPECT_FALSE(holder->transform().GetChild(0)->gameObject().activeSelf());

    PoolSpark* a = pool.Pop();
    PoolSpark* b = pool.Pop();
    // Growing by 5 would make 7 copies, and the maximum of 3 leaves room for one more.
    PoolSpark* c = pool.Pop(); // dry: grows by 5, cut to the 1 the maximum allows
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(pool.Count(), 3);
    // Count includes copies that are out: three exist, none is idle and no more may be made, so
    // the answer is null.
    EXPECT_EQ(pool.Pop(), nullptr);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(a->spawns, 1);

    // Moves the copy out of the holder and away from the origin, so that Push has a parent and a
    // position to restore.
    a->transform().SetParent(nullptr);
    a->transform().SetLocalPosition({5, 5, 0});
    EXPECT_TRUE(pool.Push(a));
    EXPECT_FALSE(pool.Push(a)); // no longer out
    EXPECT_FALSE(pool.Push(nullptr));
    EXPECT_EQ(a->unspawns, 1);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(a->transform().parent(), &holder->transform());
    EXPECT_EQ(a->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2));
    EXPECT_EQ(pool.Pop(), a); // last in, first out

    std::vector<PoolSpark*> order;
    pool.PushAll([&](PoolSpark* spark) { order.push_back(spark); });
    // Copies go back starting with the one taken out last. While a was returned and taken again, b
    // and c stayed out, so the order out is b, c, a and the order back is a, c, b.
    EXPECT_EQ(order, (std::vector<PoolSpark*>{a, c, b}));

    pool.Clear(true);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_FALSE(holder->IsAlive());
}

TEST_F(ObjectPoolTest, DryPoolThatMayNotGrowGivesNull) {
    // With a negative step and maximum, Pop does not create a copy by itself, yet an explicit
    // Alloc still does.
    ObjectPool<PoolSpark> pool(prefab, -3, &holder->transform(), -1);
    EXPECT_EQ(pool.Pop(), nullptr);
    pool.Alloc(1);
    PoolSpark* spark = pool.Pop();
    ASSERT_NE(spark, nullptr);
    // A copy destroyed while it is out must drop out of the count.
    engine::DestroyImmediate(&spark->gameObject());
    EXPECT_EQ(pool.Count(), 0);

    engine::Object* plain = engine::Object::Create("Plain");
    // The template has no PoolSpark. The logged error shows that a maximum of 0 does not stop the
    // pool from trying to grow.
    ObjectPool<PoolSpark> wrong(plain, 1, &holder->transform(), 0);
    EXPECT_EQ(wrong.Pop(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("T is null!"), std::string::npos);
    EXPECT_EQ(holder->transform().childCount(), 0); // the copy without T is gone
}

TEST_F(ObjectPoolTest, SinglePoolReusesCopiesAndRefusesDoubleReleases) {
    SinglePool pool;
    engine::Object* first = pool.Get(prefab);
    ASSERT_NE(first, nullptr);
    auto* item = first->GetComponent<IObjPoolItem>();
    ASSERT_NE(item, nullptr);
    // A copy carries the id of the template it was made from.
    EXPECT_EQ(item->ParentInstanceID(), InstanceIdOf(prefab));
    EXPECT_TRUE(pool.Release(first));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(pool.Release(first)); // would be handed out twice
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.Get(prefab), first);
    EXPECT_TRUE(first->activeSelf());

    EXPECT_TRUE(pool.Release(first));
    // The copy is destroyed while it lies idle in the pool, so Get has to pass over the dead
    // entry.
    engine::DestroyImmediate(first);
    engine::Object* second = pool.Get(prefab); // the pooled copy is gone: a new one
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(pool.Release(engine::Object::Create("NoItem"))); // no pool item on it
    EXPECT_EQ(pool.Get(nullptr), nullptr);
    pool.Release(second);
    pool.Clear();
    EXPECT_FALSE(second->IsAlive());
}

TEST_F(ObjectPoolTest, ManagerHandsOutObjectsThatPutThemselvesBack) {
    PoolManager& manager = PoolManager::Instance();
    manager.PreInitPool(prefab);
    // A second call for the same template must not add copies: the count stays 2 and does not
    // become 4.
    manager.PreInitPool(prefab); // the pool stays as it is
    ObjectPool<IPoolObject>* pool = manager.GetPool(PoolManager::PoolIdOf(prefab));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 2); // its own first count
    engine::Transform* holderOfPool = manager.transform().Find("pool_Spark");
    ASSERT_NE(holderOfPool, nullptr);

    IPoolObject* obj = manager.TakeOut(prefab);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->AttachedEngineObject()->activeSelf());
    // Taking an object out fills its putback callback, so its user can return it without knowing
    // the pool. The return empties the callback again, and a later PutBack is refused.
    ASSERT_TRUE(obj->poolContext()->putback);
    EXPECT_TRUE(obj->poolContext()->putback(obj));
    EXPECT_FALSE(obj->poolContext()->putback); // cleared once back
    EXPECT_FALSE(manager.PutBack(obj));
    EXPECT_FALSE(obj->AttachedEngineObject()->activeSelf());
    EXPECT_EQ(obj->AttachedEngineObject()->transform().parent(), holderOfPool);

    EXPECT_EQ(manager.TakeOut(PoolId{12345}), nullptr);
    EXPECT_EQ(manager.CreateNewPool(7, engine::Object::Create("NoSettings"), true), nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(PoolManager::GeneratePoolId("Effects/Spark"), PoolManager::GeneratePoolId("Effects/Spark"));

    manager.Clear();
    EXPECT_EQ(manager.GetPool(PoolManager::PoolIdOf(prefab)), nullptr);
    EXPECT_EQ(holderOfPool->childCount(), 0);
}

TEST_F(ObjectPoolTest, APackedTemplateHasOnePoolKnownByItsPath) {
    // Templates come from this function by name: two names give JSON text, and another name gives
    // nothing, which stands for a missing template.
    engine::Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
        if (name == "Effects/Spark") return R"({"name": "Spark", "components": ["PoolSpark"]})";
        if (name == "Effects/Plain") return R"({"name": "Plain"})";
        return std::nullopt;
    });
    // The source is shared by the whole program. Clearing it in a destructor also works when a
    // failed ASSERT leaves the test early.
    struct ForgetSource {
        ~ForgetSource() { engine::Templates::SetSource({}); }
    } forget;
    PoolManager& manager = PoolManager::Instance();
    manager.PreInitPool("Effects/Spark");
    manager.PreInitPool("Effects/Spark");
    ObjectPool<IPoolObject>* pool = manager.GetPool(PoolManager::GeneratePoolId("Effects/Spark"));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 2);
    engine::Object* original = manager.LoadPrefab("Effects/Spark");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(manager.LoadPrefab("Effects/Spark"), original) << "built once";
    // The original stays inactive in the scene and serves only to be copied, whereas the copy
    // taken out below is active.
    EXPECT_FALSE(original->activeInHierarchy());

    IPoolObject* spark = manager.TakeOut("Effects/Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->AttachedEngineObject()->activeInHierarchy());
    EXPECT_NE(spark->AttachedEngineObject(), original);
    EXPECT_TRUE(spark->poolContext()->putback(spark));

    // Neither a missing template nor one without a poolable component gives a pool.
    EXPECT_EQ(manager.CreateNewPool(1, "Effects/Missing", true), nullptr);
    EXPECT_EQ(manager.CreateNewPool(2, "Effects/Plain", true), nullptr) << "no IPoolObject";
    EXPECT_EQ(manager.TakeOut("Effects/Missing"), nullptr);
    EXPECT_GE(errors.size(), 2u);
}

TEST_F(ObjectPoolTest, ObjPoolKeepsOneStackPerTemplate) {
    engine::Object* other = engine::Object::Create("Other");
    ObjPool& pools = ObjPool::Instance();
    engine::Object* spark = pools.Get(prefab);
    engine::Object* copy = pools.Get(other);
    ASSERT_TRUE(spark && copy);
    EXPECT_TRUE(pools.Exist(prefab));
    EXPECT_TRUE(pools.Release(spark));
    EXPECT_TRUE(pools.Release(copy));
    EXPECT_EQ(pools.Get(other), copy); // each goes back to its own template's stack
    EXPECT_EQ(pools.Get(prefab), spark);
    EXPECT_FALSE(pools.Release(prefab)); // a template carries no pool item
    pools.Release(spark);
    // Clears the pool of one template only: spark lies idle there and is destroyed, while copy was
    // made from the other template and lives on.
    pools.Clear(prefab);
    EXPECT_FALSE(spark->IsAlive());
    EXPECT_TRUE(copy->IsAlive());
}

} // namespace
} // namespace pv
