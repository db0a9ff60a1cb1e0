#pragma once

#include "engine/core/Handle.h"
#include "game/paint/control/UIBridge.h"

namespace pv {

class PaintController;

/// Turns the paint screen's requests (the UIBridge slots) into calls on the paint controller and game events, and
/// holds the colour group selected in the palette. Made by the controller, which resets it with every picture; the
/// slots stay subscribed from Init to Destroy. Main thread, synchronously inside the screen's call.
class PaintUIBridge : public engine::Tracked {
public:
    /// -1 while no colour is selected.
    int selectedGroupID = -1;

    void Init(PaintController* controller);
    void Destroy();
    void Reset() { selectedGroupID = -1; }
    void ClearSelectedGroupID() { selectedGroupID = -1; }
    /// Saves what is new, raises `Paint_Exit_`, hides the picture and resets the controller.
    void ExitPaint();

    void OnClickColorBlock(const ClickColorBlockArgs& args);
    void OnClickResetEvent(const ClickResetEventArgs& args);
    void OnUseBucket(const UseBucketArgs& args);
    void OnPaintViewAfterShow(const PaintViewAfterShowArgs& args);
    void OnBeforePaintViewExit(const PaintViewExitArgs& args);
    void OnBeforePaintFinishViewExit(const PaintFinishViewExitArgs& args);
    void OnPaintHighlightTextureSelect(const PaintHighlightTextureSelectArgs& args);
    void OnPaintAreaRectangleChanged(const PaintAreaRectangleChanegedArgs& args);

private:
    engine::Handle<PaintController> m_PaintController;
};

} // namespace pv
