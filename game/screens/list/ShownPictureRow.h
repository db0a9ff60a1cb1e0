#pragma once

// The row of a picture list that shows a given picture now: the lists' views are recycled as the player scrolls,
// so only a live row answers. Main thread only.

#include <string>

#include "framework/ui/lists/ScrollView.h"
#include "framework/ui/lists/ScrollViewItem.h"

namespace pv {

/// The first live row of type `Row` (which has GetPictureName) that shows `picName`; none for an empty name.
template <class Row>
Row* FindShownPictureRow(ScrollView* list, const std::string& picName) {
    if (picName.empty() || !list) return nullptr;
    Row* found = nullptr;
    list->ForeachItem([&](ScrollViewItem& view) {
        auto* row = dynamic_cast<Row*>(&view);
        if (!found && row && row->GetPictureName() == picName) found = row;
    });
    return found;
}

} // namespace pv
