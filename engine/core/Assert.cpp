#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {
namespace {

// Static initialisation runs on the main thread, before any worker exists.
const std::thread::id g_MainThread = std::this_thread::get_id();

} // namespace

void AssertFailed(const char* condition, const char* rule, std::source_location where) {
    std::fprintf(stderr, "%s:%u: %s: broken rule \"%s\" (%s)\n", where.file_name(), static_cast<unsigned>(where.line()),
                 where.function_name(), rule, condition);
    std::fflush(stderr);
    std::abort();
}

bool IsMainThread() {
    return std::this_thread::get_id() == g_MainThread;
}

} // namespace engine
