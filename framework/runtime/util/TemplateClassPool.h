#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pv {

/// Reuses objects of a plain class. The pool owns what it holds and hands each object out as sole owner, so an object
/// cannot sit in the pool twice or be used after it went back. Main thread only.
template <class T>
class TemplateClassPool {
public:
    using Callback = std::function<void(T&)>;

    explicit TemplateClassPool(Callback onPop = {}, Callback onPush = {})
        : act_onPop(std::move(onPop)), act_onPush(std::move(onPush)) {}

    /// The most recently returned object, or a new one made with T's default constructor.
    std::unique_ptr<T> Pop() {
        std::unique_ptr<T> obj;
        if (m_ObjStack.empty()) {
            obj = std::make_unique<T>();
        } else {
            obj = std::move(m_ObjStack.back());
            m_ObjStack.pop_back();
        }
        if (act_onPop) act_onPop(*obj);
        return obj;
    }
    /// Nothing for null.
    void Push(std::unique_ptr<T> obj) {
        if (!obj) return;
        if (act_onPush) act_onPush(*obj);
        m_ObjStack.push_back(std::move(obj));
    }
    std::size_t Count() const { return m_ObjStack.size(); }

    /// Called on every object taken out and put back; may be replaced at any time.
    Callback act_onPop;
    Callback act_onPush;

private:
    std::vector<std::unique_ptr<T>> m_ObjStack;
};

/// Lists for per-frame code that should not allocate: Pop gives an empty list that may keep the capacity of its last
/// use; Push takes it back (cleared). One pool per element type, main thread only.
template <class T>
class ClassPool_List {
public:
    static std::vector<T> Pop() {
        auto& pool = Pool();
        if (pool.empty()) return {};
        std::vector<T> list = std::move(pool.back());
        pool.pop_back();
        return list;
    }
    static void Push(std::vector<T>&& list) {
        list.clear();
        Pool().push_back(std::move(list));
    }

private:
    static std::vector<std::vector<T>>& Pool() {
        static std::vector<std::vector<T>> pool;
        return pool;
    }
};

/// The same for dictionaries.
template <class T, class K>
class ClassPool_Dictionary {
public:
    using Dictionary = std::unordered_map<T, K>;

    static Dictionary Pop() {
        auto& pool = Pool();
        if (pool.empty()) return {};
        Dictionary dic = std::move(pool.back());
        pool.pop_back();
        return dic;
    }
    static void Release(Dictionary&& dic) {
        dic.clear();
        Pool().push_back(std::move(dic));
    }

private:
    static std::vector<Dictionary>& Pool() {
        static std::vector<Dictionary> pool;
        return pool;
    }
};

} // namespace pv
