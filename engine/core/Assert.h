#pragma once

// Checks of programmer errors: rules that a header states and that no outside data can break ("main thread only",
// "the threads must be idle", a handle dereferenced after its target died). A failed check names the rule and the
// call site on standard error and aborts. Checks are compiled in where PRISMVALE_ASSERTS is defined (the sanitizer
// builds) and compiled out elsewhere, where the condition is not evaluated. What comes from the disk or the network is
// never checked this way: it keeps its checks, result values and log lines.

#include <source_location>

namespace engine {

/// Reports the broken rule and aborts. Never returns.
[[noreturn]] void AssertFailed(const char* condition, const char* rule, std::source_location where);

/// Whether the calling thread is the process's main thread (the one that ran static initialisation).
bool IsMainThread();

} // namespace engine

#if defined(PRISMVALE_ASSERTS)
#define ENGINE_ASSERT(condition, rule)                                                                                 \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, rule, std::source_location::current()))
#else
#define ENGINE_ASSERT(condition, rule) static_cast<void>(sizeof(!(condition)))
#endif

/// For the calls that a header marks "Main thread only".
#define ENGINE_ASSERT_MAIN_THREAD() ENGINE_ASSERT(::engine::IsMainThread(), "main thread only")
