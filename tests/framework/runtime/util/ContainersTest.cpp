#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/runtime/util/CustomQueue.h"
#include "framework/runtime/util/MaxHeap.h"
#include "framework/runtime/util/MyLoopQueue.h"
#include "framework/runtime/util/TemplateClassPool.h"

namespace pv {
namespace {

template <class Queue>
std::vector<int> Drain(Queue& queue) {
    std::vector<int> items;
    while (queue.Count() > 0)
        items.push_back(*queue.Dequeue());
    return items;
}

TEST(CustomQueue, PlacesByPositionAndReadsDefaultsWhenEmpty) {
    CustomQueue<std::shared_ptr<int>> queue;
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_EQ(queue.Peek(), nullptr);
    for (int i : {1, 2, 3})
        queue.Enqueue(std::make_shared<int>(i));
    queue.InsertToFirst(std::make_shared<int>(0));
    queue.Insert(2, std::make_shared<int>(9));
    queue.Insert(99, std::make_shared<int>(4)); // past the tail: at the tail
    EXPECT_EQ(*queue.Peek(), 0);
    EXPECT_EQ(**queue.At(2), 9);
    EXPECT_EQ(queue.At(6), nullptr);
    EXPECT_FALSE(queue.Set(6, nullptr));
    EXPECT_TRUE(queue.Exist([](const auto& p) { return *p == 9; }));
    EXPECT_EQ(*queue.Find([](const auto& p) { return *p > 2; }), 9);
    EXPECT_EQ(queue.FindAndRemove([](const auto& p) { return *p == 7; }), nullptr);
    EXPECT_EQ(queue.Count(), 6u);
    EXPECT_EQ(*queue.FindAndRemove([](const auto& p) { return *p == 9; }), 9);
    EXPECT_EQ(Drain(queue), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MyLoopQueue, GrowsByHalfAndKeepsOrder) {
    MyLoopQueue<int> queue;
    EXPECT_EQ(queue.Pop(), 0);
    for (int i = 1; i <= 3; ++i)
        queue.push(i);
    EXPECT_EQ(queue.Capacity(), 4u);
    EXPECT_EQ(queue.Pop(), 1); // head moves, so the ring wraps below
    queue.push(4);
    queue.push(5);
    EXPECT_EQ(queue.Capacity(), 6u);
    for (int i = 6; i <= 9; ++i)
        queue.push(i);
    EXPECT_EQ(queue.Capacity(), 9u);
    EXPECT_EQ(queue.Size(), 8u);
    std::vector<int> shown;
    queue.Show([&](int item) { shown.push_back(item); });
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<int> popped;
    while (queue.Size() > 0)
        popped.push_back(queue.Pop());
    EXPECT_EQ(popped, shown);

    // Capacities that could never hold an item are raised.
    for (std::size_t capacity : {0u, 1u}) {
        MyLoopQueue<int> tiny(capacity);
        tiny.push(7);
        tiny.push(8);
        EXPECT_EQ(tiny.Pop(), 7);
        EXPECT_EQ(tiny.Pop(), 8);
    }
}

TEST(MaxHeap, PopsHighestFirstWithAnyNegativeJudge) {
    MaxHeap<int> heap([](const int& a, const int& b) { return a < b ? -2 : (a > b ? 2 : 0); });
    EXPECT_EQ(heap.Pop(), 0);
    for (int value : {3, 9, 7, 1, 9})
        heap.Push(value);
    EXPECT_EQ(heap.Size(), 5u);
    std::vector<int> popped;
    while (heap.Size() > 0)
        popped.push_back(heap.Pop());
    EXPECT_EQ(popped, (std::vector<int>{9, 9, 7, 3, 1}));
    heap.Push(1);
    heap.Clear();
    EXPECT_EQ(heap.Size(), 0u);
}

TEST(TemplateClassPool, ReusesObjectsLastInFirstOut) {
    int pops = 0;
    TemplateClassPool<std::string> pool([&](std::string&) { ++pops; }, [](std::string& s) { s.clear(); });
    auto a = pool.Pop();
    auto b = pool.Pop();
    *a = "a";
    std::string* first = a.get();
    std::string* second = b.get();
    pool.Push(std::move(a));
    pool.Push(std::move(b));
    pool.Push(nullptr);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_EQ(pool.Pop().get(), second);
    auto again = pool.Pop();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(*again, ""); // cleared when pushed
    EXPECT_EQ(pops, 4);
}

TEST(ClassPool, ListsComeBackEmptyWithTheirCapacity) {
    auto list = ClassPool_List<int>::Pop();
    list.assign(100, 7);
    const int* storage = list.data();
    ClassPool_List<int>::Push(std::move(list));
    auto reused = ClassPool_List<int>::Pop();
    EXPECT_TRUE(reused.empty());
    EXPECT_GE(reused.capacity(), 100u);
    EXPECT_EQ(reused.data(), storage);
    EXPECT_TRUE(ClassPool_List<int>::Pop().empty()); // a fresh one when the pool is dry

    using Pool = ClassPool_Dictionary<std::string, int>;
    auto dic = Pool::Pop();
    dic["a"] = 1;
    Pool::Release(std::move(dic));
    EXPECT_TRUE(Pool::Pop().empty());
}

} // namespace
} // namespace pv
