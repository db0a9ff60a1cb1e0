/*
 * Decides, from two stored preferences and the number of finished pictures, whether to queue the
 * rating window, and turns a running count of pause requests into the pause flag of the pop-up
 * queue.
 */
#include "game/screens/rating/CheckToShowPopWindowCtrl.h"

#include "framework/runtime/data/GamePrefs.h"
#include "framework/ui/windows/PopManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/net/ServerConfig.h"
#include "game/screens/rating/Panel_Comment.h"

namespace pv {

void CheckToShowPopWindowCtrl::CheckToShowCommentWindow() {
    if (GamePrefs::GetInt(Panel_Comment::CommentStarCountKey, 0) > 0) return;
    if (GamePrefs::GetBool(Panel_Comment::IsShownCommentWindow, false)) return;
    const int needed = ServerConfigHelper::Get_set_pic_count_before_rate_show();
    if (DataHelper::GetAllFinishPicCount() < needed) return;
    PopManager::Instance().AddWindow<Panel_Comment>(std::nullopt, WindowPriority::Normal, PopWindowScene::Menu);
    // Stored at queueing, not at showing, so a second call before the window appears adds no
    // duplicate.
    GamePrefs::SetBool(Panel_Comment::IsShownCommentWindow, true);
}

void CheckToShowPopWindowCtrl::TryToPause(bool pauseStatus) {
    // Two requests and one release leave 1: still paused.
    pauseCount += pauseStatus ? 1 : -1;
    PopManager::Instance().Pause = pauseCount > 0;
}

} // namespace pv
