#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace pv {

/// A ring buffer that grows by half when full. One slot always stays free, so a queue of capacity n holds n - 1 items
/// before it grows. Capacities below 2 are raised to 2, so that every queue can hold and grow. Main thread only.
template <class T>
class MyLoopQueue {
public:
    static constexpr std::size_t MinCapacity = 2;

    MyLoopQueue() : MyLoopQueue(4) {}
    explicit MyLoopQueue(std::size_t capacity) : m_data(std::max(capacity, MinCapacity)) {}

    void push(T data) {
        if ((m_tailIndex + 1) % Capacity() == m_headIndex) Grow();
        m_data[m_tailIndex] = std::move(data);
        m_tailIndex = (m_tailIndex + 1) % Capacity();
    }
    /// The oldest item, or T's default when empty.
    T Pop() {
        if (m_headIndex == m_tailIndex) return T{};
        T item = std::move(m_data[m_headIndex]);
        m_data[m_headIndex] = T{}; // drop what the slot held
        m_headIndex = (m_headIndex + 1) % Capacity();
        return item;
    }
    std::size_t Size() const { return (m_tailIndex + Capacity() - m_headIndex) % Capacity(); }
    std::size_t Capacity() const { return m_data.size(); }
    /// Every item from head to tail.
    template <class Action>
    void Show(Action action) const {
        for (std::size_t i = m_headIndex; i != m_tailIndex; i = (i + 1) % Capacity())
            action(m_data[i]);
    }

private:
    void Grow() {
        const std::size_t size = Size();
        std::vector<T> grown(Capacity() * 3 / 2);
        for (std::size_t i = 0; i < size; ++i)
            grown[i] = std::move(m_data[(m_headIndex + i) % Capacity()]);
        m_data = std::move(grown);
        m_headIndex = 0;
        m_tailIndex = size;
    }

    std::size_t m_headIndex = 0;
    std::size_t m_tailIndex = 0;
    std::vector<T> m_data;
};

} // namespace pv
