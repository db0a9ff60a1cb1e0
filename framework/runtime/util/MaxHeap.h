#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace pv {

/// A binary heap that pops its highest item first. `judge(a, b)` ranks a below b when negative (any negative value,
/// not only -1), above when positive. Main thread only.
template <class T>
class MaxHeap {
public:
    using Judge = std::function<int(const T& a, const T& b)>;

    explicit MaxHeap(Judge judge) : MaxHeap(4, std::move(judge)) {}
    MaxHeap(std::size_t count, Judge judge) : func0(std::move(judge)) {
        m_data.reserve(std::max<std::size_t>(count, 2));
    }

    void Push(T data) {
        m_data.push_back(std::move(data));
        std::push_heap(m_data.begin(), m_data.end(), Below());
    }
    /// The highest item, or T's default when empty.
    T Pop() {
        if (m_data.empty()) return T{};
        std::pop_heap(m_data.begin(), m_data.end(), Below());
        T top = std::move(m_data.back());
        m_data.pop_back();
        return top;
    }
    void Clear() { m_data.clear(); }
    std::size_t Size() const { return m_data.size(); }

private:
    auto Below() const {
        return [this](const T& a, const T& b) { return func0(a, b) < 0; };
    }

    std::vector<T> m_data;
    Judge func0;
};

} // namespace pv
