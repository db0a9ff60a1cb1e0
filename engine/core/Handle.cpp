/*
 * Marks objects dead at once but keeps their memory in a shared list until the frame's flush
 * deletes them. Handles see the death through the object's block.
 */
#include "engine/core/Handle.h"

#include <algorithm>
#include <vector>

#include "engine/core/ReleaseHooks.h"

namespace engine {
namespace {

std::vector<std::unique_ptr<Tracked>>& Released() {
    static std::vector<std::unique_ptr<Tracked>> released;
    return released;
}

std::vector<void (*)()>& FlushHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

} // namespace

Tracked::~Tracked() {
    MarkDestroyed();
}

// A block first requested after the death starts out not alive, so late handles read null too.
const std::shared_ptr<TrackedBlock>& Tracked::Block() const {
    if (!m_Block) m_Block = std::make_shared<TrackedBlock>(TrackedBlock{!m_Dead});
    return m_Block;
}

void Tracked::MarkDestroyed() {
    m_Dead = true;
    if (m_Block) m_Block->alive = false;
}

void ReleaseAtEndOfFrame(std::unique_ptr<Tracked> object) {
    if (!object) return;
    ENGINE_ASSERT_MAIN_THREAD();
    object->MarkDestroyed();
    Released().push_back(std::move(object));
}

void FlushReleased() {
    ENGINE_ASSERT_MAIN_THREAD();
    // Destructors may release more objects (a parent's children); keep going until nothing is left.
    auto& released = Released();
    while (!released.empty()) {
        // Hooks run again before each further batch, while its objects still exist.
        for (auto* hook : FlushHooks())
            hook();
        std::vector<std::unique_ptr<Tracked>> batch;
        // Swapped out first, because destructors run by the clear may push to the shared list.
        batch.swap(released);
        batch.clear();
    }
}

void BeforeFlushReleased(void (*hook)()) {
    auto& hooks = FlushHooks();
    if (std::ranges::find(hooks, hook) == hooks.end()) hooks.push_back(hook);
}

} // namespace engine
