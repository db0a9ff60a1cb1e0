#pragma once

// For owners of plain lists of tracked objects (the scene's list of components that the frame walks): such a list
// still names an object after it was destroyed, until its owner prunes it, and must be pruned before the object's
// memory goes. Main thread only.

namespace engine {

/// Has `hook` run in every FlushReleased before anything is freed, whoever calls it. Once per hook.
void BeforeFlushReleased(void (*hook)());

} // namespace engine
