/*
 * Exercises the object pools behind UI lists, then the slider and the canvas order component. A
 * pool is filled from a template, hands objects out until its limit and takes them back either
 * through the set or through the putback function stored in the object's context. That function is
 * present only while the object is out, which is how a second return is recognised. The slider and
 * order tests need nothing but rectangles and a canvas.
 */
#include "framework/ui/widgets/UIPoolSet.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/RenderOrder.h"
#include "framework/ui/widgets/UIAdaptor.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv::test {
namespace {

// A pooled component with small limits: three made in advance, two more at a time, five at most.
// It counts its returns so a test can see whether a refused put-back still touched it.
class NumberLabel : public engine::Component, public IPoolObject {
public:
    int spawns = 0, unspawns = 0;
    void OnSpawn() override { ++spawns; }
    void OnUnspawn() override { ++unspawns; }
    int PreInitCountInPool() const override { return 3; }
    int IncreaseCountInPool() const override { return 2; }
    int MaxCountInPool() const override { return 5; }
    engine::Object* AttachedEngineObject() override { return &gameObject(); }
    // Gives the pool a pointer to the stored context, so changes to putback are seen by whoever
    // holds the object.
    PoolContext* poolContext() override { return &m_Context; }
    void SetPoolContext(PoolContext context) override { m_Context = std::move(context); }

private:
    PoolContext m_Context;
};

ENGINE_REGISTER_CLASS(engine::Component, NumberLabel);

using UIPoolSetTest = RuntimeTest;

TEST_F(UIPoolSetTest, TakesOutGrowsInStepsUpToTheMostAndTakesBackOnlyWhatIsOut) {
    engine::Object* label = engine::Object::Create("Label");
    label->AddComponent<NumberLabel>();
    // The template itself is inactive, yet objects taken from the pool have to come out active.
    label->SetActive(false);
    UIPoolSet pools(nullptr);
    pools.PreInitPool(label);
    ObjectPool<IPoolObject>* pool = pools.GetPool(UIPoolSet::GeneratePoolId(label));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 3);
    // Each pool keeps its objects under a child of the holder, named after the template.
    EXPECT_NE(pools.PoolsHolder()->transform().Find("pool_Label"), nullptr);

    std::vector<IPoolObject*> out;
    // Three are ready; the fourth request adds two. With five out the limit is reached, and null
    // ends the loop.
    while (IPoolObject* taken = pools.TakeOut(label))
        out.push_back(taken);
    EXPECT_EQ(out.size(), 5u) << "grows by two up to five, then gives nothing";
    EXPECT_TRUE(out[0]->AttachedEngineObject()->activeSelf());
    ASSERT_TRUE(out[0]->poolContext()->putback);

    // Returning through the context clears its putback, so the direct return below finds nothing
    // to do, gives false and leaves unspawns at 1.
    EXPECT_TRUE(out[0]->poolContext()->putback(out[0]));
    EXPECT_FALSE(out[0]->poolContext()->putback);
    EXPECT_FALSE(pools.PutBack(out[0])) << "already back";
    EXPECT_FALSE(out[0]->AttachedEngineObject()->activeSelf());
    EXPECT_EQ(static_cast<NumberLabel*>(out[0])->unspawns, 1);

    // One of the five is already back, so this must cope with a mix of returned and taken objects.
    pools.PutBackAll();
    for (IPoolObject* item : out)
        EXPECT_FALSE(item->AttachedEngineObject()->activeSelf());
    // A null template and a path that this set cannot load both give null. They report nothing
    // either, because the error list below holds just the message about "Plain".
    EXPECT_EQ(pools.TakeOut(nullptr), nullptr);
    EXPECT_EQ(pools.TakeOut("UI/Anything"), nullptr);

    engine::Object* plain = engine::Object::Create("Plain");
    EXPECT_EQ(pools.TakeOut(plain), nullptr);
    EXPECT_EQ(errors,
              std::vector<std::string>{"UIPoolSet : CreateNewPool() : the template Plain has no pooled component"});

    pools.Clear();
    EXPECT_EQ(pools.GetPool(UIPoolSet::GeneratePoolId(label)), nullptr);
    // Clear drops the pools but keeps their holder, so the set can be filled again.
    EXPECT_NE(pools.PoolsHolder(), nullptr);
}

TEST_F(UIPoolSetTest, SlidersShowATinyValueAsTheMinimumAndRenderOrdersNeedARenderer) {
    engine::Object* bar = engine::Object::CreateWith<engine::ui::RectTransform>("Bar");
    static_cast<engine::ui::RectTransform&>(bar->transform()).SetSizeDelta({400, 20});
    engine::Object* front = engine::Object::CreateWith<engine::ui::RectTransform>("Front", &bar->transform());
    auto& frontRect = static_cast<engine::ui::RectTransform&>(front->transform());
    auto* slider = bar->AddComponent<SliceSlider>();
    slider->m_frontRect = &frontRect;
    // The bar is 400 wide: 0.01 would be 4 and is raised to the minimum of 20, exactly 0 stays
    // empty, and 0.5 gives 200.
    for (auto [value, width] : {std::pair{0.01f, 20.0f}, std::pair{0.0f, 0.0f}, std::pair{0.5f, 200.0f}}) {
        slider->Set(value);
        EXPECT_FLOAT_EQ(frontRect.rect().width, width) << value;
    }

    auto* order = bar->AddComponent<UICanvasRenderOrder>();
    EXPECT_EQ(order->sortingOrder(), 0);
    order->SetSortingOrder(7);
    EXPECT_EQ(order->sortingOrder(), 0) << "no canvas: nothing to write";
    auto* canvas = bar->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = 3;
    // The canvas is looked up when needed, so one added after the order component is still found.
    // The earlier write of 7 was not remembered and does not reach it.
    EXPECT_EQ(order->sortingOrder(), 3) << "found when it appears";
    order->SetSortingOrder(9);
    EXPECT_EQ(canvas->sortingOrder, 9);
    // The original value stays at 0 although the canvas came with 3: it is not read again when a
    // canvas turns up later.
    EXPECT_EQ(order->originalValue(), 0) << "the authored order is not retaken";
}

} // namespace
} // namespace pv::test
