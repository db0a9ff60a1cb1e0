#pragma once

// Where each picture list was left, for the rest of the run: the first visible row, its top-left corner and the
// content's position, per gallery category and per my-paintings tab. Kept in memory only. Main thread only.

#include <cstdint>
#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/EnumNames.h"

namespace pv {

/// The two lists of the my-paintings tab.
ENGINE_ENUM(PaintTagType, std::int32_t, notFinish = 0, finished = 1);

struct LastScrollViewPosData {
    int idx = 0;
    glm::vec2 pos{0.0f};
    glm::vec2 contentPos{0.0f};
};

class ListPosRecordUtil {
public:
    template <class Key>
    class Book {
    public:
        void UpdateLastPos(Key key, int index, glm::vec2 pos, glm::vec2 contentPos) {
            m_Records[key] = {index, pos, contentPos};
        }
        /// None before the first update.
        const LastScrollViewPosData* GetLastPos(Key key) const {
            auto found = m_Records.find(key);
            return found == m_Records.end() ? nullptr : &found->second;
        }
        void Clear() { m_Records.clear(); }

    private:
        std::map<Key, LastScrollViewPosData> m_Records;
    };

    /// By category id.
    static inline Book<int> Gallery;
    static inline Book<PaintTagType> MyPaint;
};

} // namespace pv
