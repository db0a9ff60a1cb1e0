#pragma once

// One cell of a My Work page: a picture the player has started or finished, with its progress badge or finished
// mark. It is bound, tapped and reported as seen as a gallery cell is; its pictures always have a record, so a tap
// opens the picture's detail window. Main thread only.

#include "game/screens/list/GalleryMainListItem.h"

namespace pv {

class MyPaintListItem : public GalleryMainListItem {
public:
    static constexpr const char* kTemplate = "MyPaintListItem";
};

} // namespace pv
