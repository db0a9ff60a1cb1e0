/*
 * Fills three Services hooks with functions that open the common pop-ups, so that callers need to
 * know only Services and not the windows.
 */
#include "game/screens/popups/PopupServices.h"

#include "game/screens/popups/Panel_CommonDownPopView.h"
#include "game/screens/popups/Panel_CommonErrorView.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/services/Services.h"

namespace pv {

void InstallPopupServices() {
    Services::showNoNetworkTip = [] { Panel_CommonErrorView::ShowView(Panel_CommonErrorView::ViewType::noNet); };
    Services::showToast = [](const std::string& key, float seconds) { Panel_CommonTipView::ShowView(key, seconds); };
    Services::askTwoButtons = [](const std::string& titleKey, engine::Delegate<void(int)> answer) {
        CommonDownPopViewData data;
        data.title = titleKey;
        // Attached to the after-hide action, so the asker hears back once the sheet has gone: 0
        // for ok, 1 for no, 2 for close.
        data.onAfterHideAction = [answer = std::move(answer)](CommonDownPopViewData::ActionType type) {
            answer(static_cast<int>(type));
        };
        Panel_CommonDownPopView::ShowView(data);
    };
}

} // namespace pv
