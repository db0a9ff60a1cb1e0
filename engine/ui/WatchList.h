#pragma once

// Every live object of a class, kept by a member of each, so that the redraw tests (RedrawTests.cpp) look at the
// graphics, canvases and groups there are without walking the scene. Main thread only.

#include <cstddef>
#include <vector>

namespace engine::ui {

template <class T>
class WatchList {
public:
    explicit WatchList(T* self) : m_Self(self), m_Index(All().size()) { All().push_back(this); }
    ~WatchList() {
        auto& all = All();
        all[m_Index] = all.back();
        all[m_Index]->m_Index = m_Index;
        all.pop_back();
    }
    WatchList(const WatchList&) = delete;
    WatchList& operator=(const WatchList&) = delete;

    T& Self() const { return *m_Self; }
    /// Never destroyed: watched objects may outlive the other statics.
    static std::vector<WatchList*>& All() {
        static auto* all = new std::vector<WatchList*>();
        return *all;
    }

    /// What the redraw test saw when it last looked.
    std::size_t seen = 0;
    /// Changed in a way the test's digest does not show (its mesh was marked dirty).
    bool changed = true;

private:
    T* m_Self;
    std::size_t m_Index;
};

} // namespace engine::ui
