#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace pv {

/// The request queue of the loaders: a list whose position 0 is the head, into which a request can be put anywhere
/// by priority. Empty reads give T's default (null for pointers). Main thread only.
template <class T>
class CustomQueue {
public:
    void Enqueue(T obj) { m_List.push_back(std::move(obj)); }
    void InsertToFirst(T obj) { m_List.push_front(std::move(obj)); }
    /// Before position `index`: 0 is the head, Count() the tail; a position past the tail means the tail.
    void Insert(std::size_t index, T item) {
        m_List.insert(m_List.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_List.size())), std::move(item));
    }

    T Dequeue() {
        if (m_List.empty()) return T{};
        T head = std::move(m_List.front());
        m_List.pop_front();
        return head;
    }
    T Peek() const { return m_List.empty() ? T{} : m_List.front(); }

    std::size_t Count() const { return m_List.size(); }
    /// Null outside 0..Count()-1.
    T* At(std::size_t index) { return index < m_List.size() ? &m_List[index] : nullptr; }
    const T* At(std::size_t index) const { return index < m_List.size() ? &m_List[index] : nullptr; }
    /// False, and nothing changed, outside 0..Count()-1.
    bool Set(std::size_t index, T value) {
        if (index >= m_List.size()) return false;
        m_List[index] = std::move(value);
        return true;
    }
    void Clear() { m_List.clear(); }

    template <class Match>
    bool Exist(Match match) const {
        return std::any_of(m_List.begin(), m_List.end(), match);
    }
    /// The first match from the head, or T's default.
    template <class Match>
    T Find(Match match) const {
        const auto at = std::find_if(m_List.begin(), m_List.end(), match);
        return at == m_List.end() ? T{} : *at;
    }
    template <class Match>
    T FindAndRemove(Match match) {
        const auto at = std::find_if(m_List.begin(), m_List.end(), match);
        if (at == m_List.end()) return T{};
        T found = std::move(*at);
        m_List.erase(at);
        return found;
    }

    auto begin() const { return m_List.begin(); }
    auto end() const { return m_List.end(); }

private:
    std::deque<T> m_List;
};

} // namespace pv
