#pragma once

// GridView: a virtualised list with a fixed number of records on each row (in each column when horizontal); a spacer
// record takes a row of its own. Every record gets its position at layout, views exist only for the visible ones, and
// the records of a row share their top edge, so a row enters and leaves the viewport as a whole. Main thread only.

#include "framework/ui/lists/ScrollView.h"

namespace pv {

class GridView : public ScrollView {
public:
    /// Records per row of a vertical grid, per column of a horizontal one.
    int straightCount = 1;

    void Describe(engine::Fields& fields) override;

protected:
    void OnScrollUp(bool check) override;
    void OnScrollDown(bool check) override;
    void OnScrollLeft(bool check) override { OnScrollUp(check); }
    void OnScrollRight(bool check) override { OnScrollDown(check); }
    void OnCalculateItemPosByHorizontal() override;
    void OnCalculateItemPosByVertical() override;
    void OnRefresh() override;

    void CheckFirstStrandIsNeedRecycle();
    bool CheckFirstStrandIsNeedUpdate();
    void CheckLastStrandIsNeedRecycle();
    bool CheckLastStrandIsNeedUpdate();
    std::size_t LayoutKey() const override { return Mix(ScrollView::LayoutKey(), straightCount); }
};

} // namespace pv
