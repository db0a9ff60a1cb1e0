#pragma once

// Delegate<R(Args...)>: one callable type that knows its target. A delegate made from a method or bound to an owner
// (a Tracked object, its Handle, a shared_ptr or weak_ptr, a RequestToken or one of its tickets) is skipped once that
// owner is gone: calling it does nothing and returns R{}. Two delegates are equal when their target and method are
// equal; copies of one lambda delegate are equal to each other. The callable is shared, so a delegate may be reassigned
// or cleared from inside its own call. DelegateList<void(Args...)> calls a snapshot, so handlers may add or remove
// handlers while it runs.
//
//     m_OnLoaded = Delegate<void(int)>(this, &Panel_Loading::OnLoaded);      // a component: skipped once destroyed
//     request->onDone = Delegate<void()>::Bind(this, [this] { Refresh(); }); // a lambda that outlives the call
//
// A lambda that is kept beyond the call is bound to its owner; an unbound lambda must capture nothing that can die.
// Main thread only.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"

namespace engine {

/// The object a delegate calls, held weakly. Empty: a free function or an unbound lambda, which is always alive.
class DelegateTarget {
public:
    DelegateTarget() = default;
    DelegateTarget(std::nullptr_t) {}
    template <class T>
        requires std::is_base_of_v<Tracked, T>
    DelegateTarget(const T* target) : DelegateTarget(Handle<T>(const_cast<T*>(target))) {}
    template <class T>
    DelegateTarget(const Handle<T>& target) : m_Identity(target.Raw()), m_Block(target.RawBlock()) {}
    template <class T>
    DelegateTarget(const std::shared_ptr<T>& target) : m_Identity(target.get()), m_Weak(target), m_Shared(true) {}
    template <class T>
    DelegateTarget(const std::weak_ptr<T>& target) : DelegateTarget(target.lock()) {}
    /// The token's owner: skipped once the token is destroyed. A ticket: skipped once its request is no longer current.
    DelegateTarget(const RequestToken& token) : DelegateTarget(token.Lifetime()) {}
    DelegateTarget(const RequestToken::Ticket& ticket)
        : m_Identity(ticket.Identity()), m_Ticket(ticket), m_HasTicket(true) {}

    bool IsAlive() const {
        if (m_Block) return m_Block->alive;
        if (m_HasTicket) return m_Ticket.IsCurrent();
        return !m_Shared || !m_Weak.expired();
    }
    const void* Identity() const { return m_Identity; }

private:
    const void* m_Identity = nullptr;
    std::shared_ptr<TrackedBlock> m_Block;
    std::weak_ptr<const void> m_Weak;
    RequestToken::Ticket m_Ticket;
    bool m_Shared = false;
    bool m_HasTicket = false;
};

namespace detail {

/// What a delegate calls, for equality: the bytes of a method or function pointer, or the identity of a lambda.
struct DelegateKey {
    std::array<unsigned char, 16> bytes{};
    const void* unique = nullptr;
    bool operator==(const DelegateKey&) const = default;

    template <class Pointer>
    static DelegateKey Of(Pointer pointer) {
        static_assert(sizeof(Pointer) <= sizeof(bytes));
        DelegateKey key;
        std::memcpy(key.bytes.data(), static_cast<const void*>(&pointer), sizeof(Pointer));
        return key;
    }
};

// The target of a method delegate for the length of one call: a shared_ptr keeps it alive meanwhile.
template <class Held>
auto Lock(const Held& held) {
    if constexpr (requires { held.lock(); })
        return held.lock();
    else
        return held.Get();
}

} // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    Delegate() = default;
    Delegate(std::nullptr_t) {}

    /// A free or static function.
    Delegate(R (*function)(Args...))
        : m_Call(function ? std::make_shared<const Function>(function) : nullptr),
          m_Key(detail::DelegateKey::Of(function)) {}

    /// A method of a target held through a pointer to a Tracked object, a Handle, a shared_ptr or a weak_ptr.
    template <class Owner, class T, class Method>
        requires std::is_function_v<Method>
    Delegate(Owner&& owner, Method T::* method) : m_Target(owner), m_Key(detail::DelegateKey::Of(method)) {
        auto held = Hold<T>(std::forward<Owner>(owner));
        m_Call = std::make_shared<const Function>([held, method](Args... args) -> R {
            auto target = detail::Lock(held);
            if (!target) return Default();
            if constexpr (std::is_void_v<R>)
                ((*target).*method)(std::forward<Args>(args)...);
            else
                return ((*target).*method)(std::forward<Args>(args)...);
        });
    }

    /// An unbound callable: a lambda that captures nothing that can die before it is called. An empty callable (a
    /// std::function that holds nothing) makes an empty delegate.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_pointer_v<std::remove_cvref_t<F>> &&
                 std::is_invocable_r_v<R, F&, Args...>)
    Delegate(F&& function) {
        if constexpr (std::is_constructible_v<bool, const std::remove_cvref_t<F>&>)
            if (!static_cast<bool>(function)) return;
        m_Call = std::make_shared<const Function>(std::forward<F>(function));
        m_Key.unique = m_Call.get();
    }

    /// A callable bound to an owner: skipped once the owner is gone.
    template <class F>
    static Delegate Bind(DelegateTarget owner, F&& function) {
        Delegate bound(std::forward<F>(function));
        bound.m_Target = std::move(owner);
        return bound;
    }

    /// Calls the target; does nothing and returns R{} when there is none or it is gone.
    R operator()(Args... args) const {
        // A copy, so that the delegate may be replaced or cleared while its callable runs.
        std::shared_ptr<const Function> call = m_Call;
        if (!call || !m_Target.IsAlive()) return Default();
        return (*call)(std::forward<Args>(args)...);
    }

    /// Set, and its target (if any) still alive.
    bool IsAlive() const { return m_Call && m_Target.IsAlive(); }
    explicit operator bool() const { return IsAlive(); }
    const void* Target() const { return m_Target.Identity(); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a.m_Call || !b.m_Call) return !a.m_Call && !b.m_Call;
        return a.m_Key == b.m_Key && a.m_Target.Identity() == b.m_Target.Identity();
    }

private:
    static R Default() {
        if constexpr (!std::is_void_v<R>) return R{};
    }

    template <class T, class Owner>
    static auto Hold(Owner&& owner) {
        using Plain = std::remove_cvref_t<Owner>;
        if constexpr (std::is_pointer_v<Plain>)
            return Handle<T>(const_cast<T*>(static_cast<const T*>(owner)));
        else if constexpr (requires { owner.lock(); })
            return std::weak_ptr<T>(owner);
        else if constexpr (requires { owner.use_count(); })
            return std::weak_ptr<T>(owner);
        else
            return Handle<T>(owner);
    }

    std::shared_ptr<const Function> m_Call;
    DelegateTarget m_Target;
    detail::DelegateKey m_Key;
};

/// A multicast list of delegates. Invoke calls a snapshot taken when it starts, in the order they were added, and
/// skips those whose target is gone. A delegate added twice runs twice. Exceptions reach the caller of Invoke and
/// end that call.
template <class Signature>
class DelegateList;

template <class... Args>
class DelegateList<void(Args...)> {
public:
    using Entry = Delegate<void(Args...)>;

    void Add(Entry entry) {
        if (!entry) return;
        std::erase_if(m_Entries, [](const Entry& e) { return !e.IsAlive(); });
        m_Entries.push_back(std::move(entry));
    }
    /// Removes the last entry equal to this one; false when there was none.
    bool Remove(const Entry& entry) {
        for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it) {
            if (*it == entry) {
                m_Entries.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    /// Removes every entry whose target is this object.
    void RemoveTarget(const void* target) {
        std::erase_if(m_Entries, [target](const Entry& e) { return e.Target() == target; });
    }
    void Clear() { m_Entries.clear(); }
    bool Empty() const { return m_Entries.empty(); }
    std::size_t Count() const { return m_Entries.size(); }

    DelegateList& operator+=(Entry entry) {
        Add(std::move(entry));
        return *this;
    }
    DelegateList& operator-=(const Entry& entry) {
        Remove(entry);
        return *this;
    }

    void Invoke(Args... args) const {
        if (m_Entries.empty()) return;
        std::vector<Entry> snapshot = m_Entries;
        for (const Entry& entry : snapshot)
            entry(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    std::vector<Entry> m_Entries;
};

} // namespace engine
