#pragma once

// Lifetimes of engine-owned things. The owner (the scene, a texture cache) holds the object; everyone else holds a
// Handle<T>, which reads as null from the moment the object is destroyed. The memory itself is released at the end of
// the frame (ReleaseAtEndOfFrame), so code further up the stack of a destroying call never touches freed memory.
// Main thread only.

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Assert.h"

namespace engine {

class Tracked;
void ReleaseAtEndOfFrame(std::unique_ptr<Tracked> object);

/// Shared between a Tracked object and every handle to it; outlives both.
struct TrackedBlock {
    bool alive = true;
};

/// Base of everything that handles may point to: scene objects, components, textures, materials, bundles.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked();

    /// False once the object has been destroyed, even while its memory is still held until the end of the frame.
    bool IsAlive() const { return !m_Dead; }
    /// The block that handles share; made on first request.
    const std::shared_ptr<TrackedBlock>& Block() const;

protected:
    /// Makes every handle read null. Called by the owner when it destroys the object; the destructor does it too.
    void MarkDestroyed();

private:
    friend void ReleaseAtEndOfFrame(std::unique_ptr<Tracked> object);

    mutable std::shared_ptr<TrackedBlock> m_Block;
    bool m_Dead = false;
};

/// A non-owning reference to a Tracked object that reads as null once the object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : m_Target(target) {
        if (target) m_Block = static_cast<const Tracked*>(target)->Block();
    }
    Handle(T& target) : Handle(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : m_Target(other.Raw()), m_Block(other.RawBlock()) {}

    /// The target, or null once it has been destroyed.
    T* Get() const { return m_Block && m_Block->alive ? m_Target : nullptr; }
    T* operator->() const { return Get(); }
    /// The target, which must be alive.
    T& operator*() const {
        T* target = Get();
        ENGINE_ASSERT(target, "a handle is dereferenced only while its target lives");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }

    /// Two handles are equal when they point at the same object, whether or not it is still alive. An object made
    /// where a destroyed one was is another object: its handles share no block with the old one's.
    friend bool operator==(const Handle& a, const Handle& b) {
        return a.m_Target == b.m_Target && a.m_Block == b.m_Block;
    }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

    /// The pointer that was stored, alive or not: for identity only, never to be dereferenced.
    T* Raw() const { return m_Target; }
    const std::shared_ptr<TrackedBlock>& RawBlock() const { return m_Block; }

private:
    T* m_Target = nullptr;
    std::shared_ptr<TrackedBlock> m_Block;
};

template <class T>
Handle(T*) -> Handle<T>;

/// Keeps a destroyed object's memory until the end of the current frame (FlushReleased). Marks it destroyed.
void ReleaseAtEndOfFrame(std::unique_ptr<Tracked> object);
/// Frees what ReleaseAtEndOfFrame kept; called by the frame loop last in each frame and at shutdown.
void FlushReleased();

} // namespace engine
