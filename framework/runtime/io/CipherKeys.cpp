/*
 * Keeps one CipherKeys value for the whole process; the mutex makes each Get copy a complete set,
 * never a half-replaced one.
 */
#include "framework/runtime/io/CipherKeys.h"

#include <mutex>

namespace pv {
namespace {

std::mutex g_Lock;

CipherKeys& Stored() {
    static CipherKeys keys;
    return keys;
}

} // namespace

CipherKeys CipherKeys::Get() {
    std::lock_guard lock(g_Lock);
    return Stored();
}

void CipherKeys::Set(CipherKeys keys) {
    std::lock_guard lock(g_Lock);
    Stored() = std::move(keys);
}

} // namespace pv
