#pragma once

#include <utility>

namespace pv {

/// Two values carried together (the pop-up queue pairs an action with its data).
template <class T, class K>
struct MRVPair {
    MRVPair(T t, K k) : t(std::move(t)), k(std::move(k)) {}
    T t;
    K k;
};

template <class T, class K, class W>
struct MRVThree {
    MRVThree(T t, K k, W w) : t(std::move(t)), k(std::move(k)), w(std::move(w)) {}
    T t;
    K k;
    W w;
};

} // namespace pv
