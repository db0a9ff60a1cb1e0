#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

/// A map that iterates in insertion order. Erasing an entry leaves every other entry, and iterators and references to
/// it, in place; inserting an existing key keeps its position. Not thread-safe.
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class OrderedMap {
public:
    using value_type = std::pair<const Key, Value>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& entry : entries)
            Insert(entry.first, entry.second);
    }
    OrderedMap(const OrderedMap& other) { *this = other; }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            Clear();
            for (const auto& entry : other)
                Insert(entry.first, entry.second);
        }
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default; // list nodes move with their iterators
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

    std::size_t Size() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }
    bool Contains(const Key& key) const { return m_Index.contains(key); }

    iterator Find(const Key& key) {
        const auto at = m_Index.find(key);
        return at == m_Index.end() ? end() : at->second;
    }
    const_iterator Find(const Key& key) const {
        const auto at = m_Index.find(key);
        return at == m_Index.end() ? end() : const_iterator(at->second);
    }
    /// Null when absent.
    Value* Get(const Key& key) {
        const auto at = Find(key);
        return at == end() ? nullptr : &at->second;
    }
    const Value* Get(const Key& key) const {
        const auto at = Find(key);
        return at == end() ? nullptr : &at->second;
    }

    /// Adds at the end, or replaces the value of an existing key in its place. True when the key is new.
    template <class V>
    bool Insert(const Key& key, V&& value) {
        if (const auto at = m_Index.find(key); at != m_Index.end()) {
            at->second->second = std::forward<V>(value);
            return false;
        }
        m_Entries.emplace_back(key, std::forward<V>(value));
        m_Index.emplace(key, std::prev(m_Entries.end()));
        return true;
    }
    /// Adds a default value at the end when the key is absent.
    Value& operator[](const Key& key) {
        if (const auto at = m_Index.find(key); at != m_Index.end()) return at->second->second;
        m_Entries.emplace_back(key, Value{});
        m_Index.emplace(key, std::prev(m_Entries.end()));
        return m_Entries.back().second;
    }

    bool Erase(const Key& key) {
        const auto at = m_Index.find(key);
        if (at == m_Index.end()) return false;
        m_Entries.erase(at->second);
        m_Index.erase(at);
        return true;
    }
    /// Returns the entry after the erased one, for erasing while iterating.
    iterator Erase(const_iterator at) {
        m_Index.erase(at->first);
        return m_Entries.erase(at);
    }
    void Clear() {
        m_Index.clear();
        m_Entries.clear();
    }

private:
    std::list<value_type> m_Entries;
    std::unordered_map<Key, iterator, Hash, Equal> m_Index;
};

} // namespace engine
