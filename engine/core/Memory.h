#pragma once

namespace engine {

/// Hands the memory freed since the last call back to the system where the allocator keeps it for reuse (a
/// picture's decoded images and other large temporaries, once they are gone). Takes a few milliseconds; call it at a
/// moment that can afford them. Does nothing where the allocator has no such call.
void ReturnFreedMemory();

} // namespace engine
