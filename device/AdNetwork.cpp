/*
 * Plays an ad network inside the game: calls change one shared State, and most answers are queued
 * as DevicePump jobs that invoke the format's callbacks in a later frame. A load runs from Load
 * through After to FinishLoad, which reports success or failure; a full-screen ad runs from Show
 * through its view to CloseFullScreen. Load and CreateBanner do nothing until the answer to
 * Initialize has set the initialized flag. Reset raises the generation number, by which jobs
 * queued earlier recognise that they are stale and end.
 */
#include "device/AdNetwork.h"

#include <map>

#include "device/Device.h"
#include "device/DevicePump.h"
#include "device/TestAdView.h"
#include "engine/core/Json.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace device {
namespace {

// How long the test network takes to answer, in unscaled seconds.
constexpr float kLoadSeconds = 0.4f, kAnswerSeconds = 0.1f;
// A shown banner loads a new ad this often.
constexpr float kBannerRefreshSeconds = 30;
constexpr float kBannerHeight = 150;
// Error codes of the test network.
constexpr int kNoFill = 204, kNetworkError = -1009, kNotReady = -24, kDisplayFailed = -23;

// A load takes a slot from Idle to Loading and then to Ready, or back to Idle if it fails. Show
// moves it on to Showing, and closing the ad returns it to Idle. ShowBanner leaves the slot Ready,
// so the same ad can be hidden and shown again.
enum class AdState { Idle, Loading, Ready, Showing };

// There is one slot per format, not per unit: naming another unit replaces the earlier one.
// `loads` counts finished loads and is compared with the profile's failLoads.
struct Slot {
    std::string unit;
    AdState state = AdState::Idle;
    int loads = 0;
    std::map<std::string, std::string> extras;
    int impressions = 0;
};

// bannerVisible is what the game asked for, while the `banner` handle tells whether a view exists.
// They differ while a shown banner still waits for its first ad.
struct State {
    std::string sdkKey, userId;
    bool initialized = false;
    bool bannerCreated = false, bannerVisible = false, bannerRefresh = false;
    float bannerTimer = 0;
    // std::map keeps its elements in place, so a reference to a slot or to a format's callbacks
    // stays valid while other formats are added, until Reset replaces the maps.
    std::map<AdFormat, Slot> slots;
    std::map<AdFormat, AdCallbacks> events;
    engine::Handle<TestAdView> fullScreen, banner, form;
    int generation = 0;
};

State& S() {
    static State state;
    return state;
}

// The profile is read anew on each call, so a change made through Device::MutableProfile counts
// from the next load or show.
const AdBehaviour& BehaviourOf(AdFormat format) {
    const DeviceProfile& profile = Device::Profile();
    return format == AdFormat::Rewarded       ? profile.rewarded
           : format == AdFormat::Interstitial ? profile.interstitial
                                              : profile.banner;
}

std::string FormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "REWARDED" : format == AdFormat::Interstitial ? "INTER" : "BANNER";
}

double RevenueOf(AdFormat format) {
    return format == AdFormat::Rewarded ? 0.0125 : format == AdFormat::Interstitial ? 0.0083 : 0.0004;
}

// The creative number is that of the impression to come: with none booked yet, both the loaded
// event and the first paid impression carry test-creative-1.
AdInfo InfoOf(AdFormat format, const Slot& slot) {
    AdInfo info;
    info.adUnitId = slot.unit;
    info.adFormat = FormatName(format);
    info.networkName = "Prismvale Test Network";
    info.networkPlacement = "test_" + engine::ToLowerAscii(info.adFormat);
    info.creativeId = fmt::format("test-creative-{}", slot.impressions + 1);
    info.revenue = RevenueOf(format);
    info.revenuePrecision = "exact";
    info.dspName = slot.extras.contains("amazon_ad_response") ? "Prismvale Test Bidder" : "";
    return info;
}

// Runs `action` after `seconds` of unscaled time, in a later frame; dropped by a reset in between.
void After(float seconds, std::function<void()> action) {
    // The job remembers the generation it was queued under. Its countdown and first-frame flag sit
    // behind shared pointers because a lambda that is not mutable cannot change its own captures.
    const int generation = S().generation;
    auto left = std::make_shared<float>(seconds);
    auto first = std::make_shared<bool>(true);
    DevicePump::Ensure().AddJob([=, action = std::move(action)] {
        if (S().generation != generation) return false;
        // The frame of the call itself never answers.
        if (*first) {
            *first = false;
            return true;
        }
        *left -= engine::Time::unscaledDeltaTime();
        // With 0.1 seconds and frames of 0.04, the passes after the first leave 0.06, 0.02 and
        // -0.02, so the action runs on the fourth pass. A delay of 0 runs on the second.
        if (*left > 0) return true;
        action();
        return false;
    });
}

void RecordAd(std::string_view event, AdFormat format, const std::string& unit, const engine::Json& extra = {}) {
    engine::Json params = {{"format", FormatName(format)}, {"unit", unit}};
    // The default `extra` is a JSON null, not an object, so a call without it adds no fields.
    if (extra.is_object()) params.update(extra);
    Device::Record("ads", event, params.dump());
}

void ShowBannerView();
void Impression(AdFormat format);

// Settles a load at once; the delay is the caller's business. It is reached through After for
// ordinary loads and directly from the banner's refresh job. A profile without fill fails whatever
// the count of loads says.
void FinishLoad(AdFormat format) {
    Slot& slot = S().slots[format];
    const AdBehaviour& behaviour = BehaviourOf(format);
    // Counted before the comparison below: with failLoads at 2, loads 1 and 2 fail with a network
    // error and load 3 succeeds.
    ++slot.loads;
    AdError error;
    if (!behaviour.fill) {
        error = {kNoFill, "No Fill", kNoFill, "No ad to show", "Test network: no fill for this unit"};
    } else if (slot.loads <= behaviour.failLoads) {
        error = {kNetworkError, "Network error", kNetworkError, "The test network failed this load",
                 "Test network: a failing load"};
    } else {
        // The state changes before the listeners run, so a listener of `loaded` already finds the
        // ad ready and may show it.
        slot.state = AdState::Ready;
        RecordAd("loaded", format, slot.unit);
        S().events[format].loaded.Invoke(slot.unit, InfoOf(format, slot));
        // A banner shown while it had no ad appears with its first one, which is its first impression.
        if (format == AdFormat::Banner && S().bannerVisible && !S().banner.Get()) {
            ShowBannerView();
            Impression(AdFormat::Banner);
        }
        return;
    }
    // Idle has to be set before the callback: a listener that retries by calling Load would be
    // turned away while the slot still says Loading.
    slot.state = AdState::Idle;
    RecordAd("load_failed", format, slot.unit, {{"code", error.code}});
    S().events[format].loadFailed.Invoke(slot.unit, error);
}

void Impression(AdFormat format) {
    Slot& slot = S().slots[format];
    const AdInfo info = InfoOf(format, slot);
    // This must follow InfoOf, which adds one itself; counting first would give the first
    // impression the number 2.
    ++slot.impressions;
    RecordAd("impression", format, slot.unit, {{"revenue", info.revenue}});
    S().events[format].revenuePaid.Invoke(slot.unit, info);
}

// Handed to the view as its close action by Show. It undoes what Show set up: the view, the
// handle, the block on the back key's counter and the Showing state. The ad is used up, so the
// format needs a new load.
void CloseFullScreen(AdFormat format) {
    State& state = S();
    if (TestAdView* view = state.fullScreen.Get()) engine::Destroy(&view->gameObject());
    state.fullScreen = nullptr;
    --DevicePump::s_BackBlocked;
    Slot& slot = state.slots[format];
    slot.state = AdState::Idle;
    RecordAd("hidden", format, slot.unit);
    const AdInfo info = InfoOf(format, slot);
    // Unit and info are copied into the job because a Load in between may rename the slot.
    After(0, [format, unit = slot.unit, info] { S().events[format].hidden.Invoke(unit, info); });
}

// Does nothing while a banner view exists, so there is at most one.
void ShowBannerView() {
    State& state = S();
    if (state.banner.Get()) return;
    state.banner = TestAdView::Create(TestAdView::Kind::Banner, 0, nullptr);
}

void HideBannerView() {
    State& state = S();
    if (TestAdView* view = state.banner.Get()) engine::Destroy(&view->gameObject());
    state.banner = nullptr;
}

} // namespace

void AdNetwork::SetSdkKey(std::string key) {
    S().sdkKey = std::move(key);
}

void AdNetwork::SetUserId(std::string userId) {
    S().userId = std::move(userId);
    Device::Record("ads", "user_id", engine::Json{{"userId", S().userId}}.dump());
}

const std::string& AdNetwork::UserId() {
    return S().userId;
}

// Success needs both the profile's adsStart and a non-empty key, so SetSdkKey has to come first.
// It is decided here, at the call, whereas the consent region is read when the answer goes out.
void AdNetwork::Initialize() {
    const bool success = Device::Profile().adsStart && !S().sdkKey.empty();
    Device::Record("ads", "initialize", engine::Json{{"success", success}}.dump());
    After(kAnswerSeconds, [success] {
        S().initialized = success;
        onInitialized.Invoke(success, Device::Profile().gdpr);
    });
}

bool AdNetwork::IsInitialized() {
    return S().initialized;
}

// Shares the `form` handle with the consent form, so only one of the two can be open. The text is
// a snapshot taken on opening and does not follow later changes.
void AdNetwork::ShowMediationDebugger() {
    State& state = S();
    if (state.form.Get()) return;
    TestAdView* view = TestAdView::Create(TestAdView::Kind::Debugger, 0, [] {
        if (TestAdView* open = S().form.Get()) engine::Destroy(&open->gameObject());
        S().form = nullptr;
    });
    std::string detail = fmt::format("Started: {}\nUser: {}\n", state.initialized ? "yes" : "no",
                                     state.userId.empty() ? "(none)" : state.userId);
    for (AdFormat format : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner}) {
        const Slot& slot = state.slots[format];
        detail += fmt::format("{}: {}\n", FormatName(format),
                              slot.state == AdState::Ready     ? "ready"
                              : slot.state == AdState::Loading ? "loading"
                                                               : "-");
    }
    view->SetDetail(detail);
    state.form = view;
    Device::Record("ads", "debugger", "{}");
}

float AdNetwork::AdaptiveBannerHeight(float) {
    return kBannerHeight;
}

// A request made while a form is open leaves that form alone and answers with an error text.
// Otherwise `done` runs a frame after the form has closed, and by then another form may be opened.
void AdNetwork::ShowConsentFlow(std::function<void(std::optional<std::string> error)> done) {
    State& state = S();
    if (state.form.Get()) {
        if (done) After(0, [done = std::move(done)] { done(std::string("A form is open already")); });
        return;
    }
    Device::Record("ads", "consent_form", "{}");
    state.form = TestAdView::Create(TestAdView::Kind::Consent, 0, [done = std::move(done)] {
        if (TestAdView* open = S().form.Get()) engine::Destroy(&open->gameObject());
        S().form = nullptr;
        Device::Record("ads", "consent_answered", "{}");
        if (done) After(0, [done] { done(std::nullopt); });
    });
}

// Creates the entry on first use, so listeners can be added before Initialize. Reset drops them,
// after which they must be added again.
AdCallbacks& AdNetwork::Events(AdFormat format) {
    return S().events[format];
}

// Ignored while a load is under way or the ad is showing, so repeated calls do not queue a second
// load. A slot that is Ready is loaded again and is not ready until that load ends.
void AdNetwork::Load(AdFormat format, const std::string& unit) {
    State& state = S();
    if (!state.initialized) return;
    Slot& slot = state.slots[format];
    slot.unit = unit;
    if (slot.state == AdState::Loading || slot.state == AdState::Showing) return;
    slot.state = AdState::Loading;
    After(kLoadSeconds, [format] { FinishLoad(format); });
}

// Uses find rather than the index operator, so that asking does not create a slot. A unit other
// than the one stored gives false.
bool AdNetwork::IsReady(AdFormat format, const std::string& unit) {
    const auto at = S().slots.find(format);
    return at != S().slots.end() && at->second.unit == unit && at->second.state == AdState::Ready;
}

void AdNetwork::Show(AdFormat format, const std::string& unit) {
    State& state = S();
    Slot& slot = state.slots[format];
    const bool ready = IsReady(format, unit) && !state.fullScreen.Get();
    // Another open full-screen ad also counts as not ready. An ad refused by failShow is used up
    // and its slot goes Idle; a request that was not ready leaves the state alone, so a running
    // load carries on.
    if (!ready || BehaviourOf(format).failShow) {
        const AdError error = ready ? AdError{kDisplayFailed, "Display failed", kDisplayFailed,
                                              "The test network failed to show the ad", ""}
                                    : AdError{kNotReady, "Ad not ready", 0, "", ""};
        if (ready) slot.state = AdState::Idle;
        RecordAd("display_failed", format, unit, {{"code", error.code}});
        const AdInfo info = InfoOf(format, slot);
        After(0, [format, unit, error, info] { S().events[format].displayFailed.Invoke(unit, error, info); });
        return;
    }
    slot.state = AdState::Showing;
    const bool rewarded = format == AdFormat::Rewarded;
    const DeviceProfile& profile = Device::Profile();
    TestAdView* view = TestAdView::Create(rewarded ? TestAdView::Kind::Rewarded : TestAdView::Kind::Interstitial,
                                          rewarded ? profile.rewardedSeconds : profile.interstitialSeconds,
                                          [format] { CloseFullScreen(format); });
    // Each increment here needs one decrement, made by CloseFullScreen or, if the ad is still open
    // then, by Reset.
    ++DevicePump::s_BackBlocked;
    // The reward hangs on the view's completion and not on its closing, so CloseFullScreen need
    // not know whether one was earned.
    if (rewarded)
        view->onCompleted = [unit] {
            Slot& shown = S().slots[AdFormat::Rewarded];
            RecordAd("reward", AdFormat::Rewarded, unit);
            S().events[AdFormat::Rewarded].rewardReceived.Invoke(unit, InfoOf(AdFormat::Rewarded, shown));
        };
    state.fullScreen = view;
    RecordAd("show", format, unit);
    const AdInfo info = InfoOf(format, slot);
    // `displayed` goes out before the impression, so listeners hear of the ad before its revenue.
    After(0, [format, unit, info] {
        S().events[format].displayed.Invoke(unit, info);
        Impression(format);
    });
}

// May be called before Load, as it creates the slot itself. Extras stay through later loads, until
// Reset.
void AdNetwork::SetLocalExtraParameter(AdFormat format, const std::string& unit, const std::string& key,
                                       const std::string& value) {
    Slot& slot = S().slots[format];
    slot.unit = unit;
    slot.extras[key] = value;
}

void AdNetwork::CreateBanner(const std::string& unit) {
    State& state = S();
    if (!state.initialized) return;
    Slot& slot = state.slots[AdFormat::Banner];
    slot.unit = unit;
    state.bannerCreated = true;
    slot.state = AdState::Loading;
    RecordAd("create_banner", AdFormat::Banner, unit);
    After(kLoadSeconds, [] { FinishLoad(AdFormat::Banner); });
    // The banner's own refresh, while it is shown.
    const int generation = state.generation;
    DevicePump::Ensure().AddJob([generation] {
        State& now = S();
        if (now.generation != generation) return false;
        // The timer pauses while the banner is hidden or refresh is off. Hidden after 20 seconds
        // and shown again, it refreshes 10 seconds later; only StopBannerAutoRefresh and Reset
        // drop the time gathered.
        if (!now.bannerVisible || !now.bannerRefresh) return true;
        now.bannerTimer += engine::Time::unscaledDeltaTime();
        if (now.bannerTimer < kBannerRefreshSeconds) return true;
        now.bannerTimer = 0;
        // Puts the count past the failing loads: with failLoads at 2, FinishLoad raises it to 3,
        // so a refresh can fail only for lack of fill.
        now.slots[AdFormat::Banner].loads = BehaviourOf(AdFormat::Banner).failLoads;
        // Only a banner that is on the screen books the new ad's impression here.
        const bool onScreen = now.banner.Get() != nullptr;
        // `onScreen` has to be read before this call, which may put up the view and book its
        // impression itself; read afterwards, that ad would count twice.
        FinishLoad(AdFormat::Banner);
        if (onScreen && now.slots[AdFormat::Banner].state == AdState::Ready) Impression(AdFormat::Banner);
        return true;
    });
}

// Needs CreateBanner with the same unit first. If no ad has arrived yet, only the wish is noted
// here and FinishLoad puts up the view later.
void AdNetwork::ShowBanner(const std::string& unit) {
    State& state = S();
    if (!state.bannerCreated || state.slots[AdFormat::Banner].unit != unit) return;
    if (state.bannerVisible) return;
    state.bannerVisible = true;
    RecordAd("show_banner", AdFormat::Banner, unit);
    // A banner that has an ad shows it, and each showing is an impression, once it has stood on the screen: one
    // hidden again in the same frame was never seen.
    if (state.slots[AdFormat::Banner].state == AdState::Ready) {
        ShowBannerView();
        After(0, [] {
            if (S().banner.Get()) Impression(AdFormat::Banner);
        });
    }
}

// The slot keeps its ad, so the next ShowBanner can show it without a load.
void AdNetwork::HideBanner(const std::string& unit) {
    State& state = S();
    if (!state.bannerVisible || state.slots[AdFormat::Banner].unit != unit) return;
    state.bannerVisible = false;
    RecordAd("hide_banner", AdFormat::Banner, unit);
    HideBannerView();
}

void AdNetwork::StartBannerAutoRefresh(const std::string&) {
    S().bannerRefresh = true;
}

void AdNetwork::StopBannerAutoRefresh(const std::string&) {
    S().bannerRefresh = false;
    S().bannerTimer = 0;
}

// Tells whether a view exists, not whether one was asked for: it is false after ShowBanner while
// the ad is still loading.
bool AdNetwork::IsBannerVisible() {
    return S().banner.Get() != nullptr;
}

void AdNetwork::Bidding::Initialize(const std::string& appId) {
    Device::Record("bidding", "initialize", engine::Json{{"appId", appId}}.dump());
}

void AdNetwork::Bidding::Configure(const std::string& what, const std::string& value) {
    Device::Record("bidding", "configure", engine::Json{{"what", what}, {"value", value}}.dump());
}

void AdNetwork::Bidding::Request(const std::string& kind, int width, int height, const std::string& slot,
                                 std::function<void(const std::string& response)> onSuccess,
                                 std::function<void(const std::string& error)> onFailure) {
    // Read once, so the recorded outcome and the later answer agree even if the profile changes in
    // between. A Reset before the answer drops it, and neither callback runs.
    const bool bid = Device::Profile().bids;
    Device::Record(
        "bidding", "request",
        engine::Json{{"kind", kind}, {"width", width}, {"height", height}, {"slot", slot}, {"bid", bid}}.dump());
    After(kAnswerSeconds, [=, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
        if (bid) {
            if (onSuccess)
                onSuccess(engine::Json{{"slot", slot}, {"price", "test"}, {"width", width}, {"height", height}}.dump());
        } else if (onFailure) {
            onFailure(engine::Json{{"code", kNoFill}, {"message", "No bid"}}.dump());
        }
    });
}

void AdNetwork::SetSecondNetworkStoreUrl(const std::string& url) {
    Device::Record("bidding", "second_network", engine::Json{{"storeUrl", url}}.dump());
}

bool AdNetwork::IsShowingFullScreen() {
    return S().fullScreen.Get() != nullptr;
}

// A full-screen ad goes first; an open form is closed only when there is none.
void AdNetwork::PressClose() {
    if (TestAdView* view = S().fullScreen.Get())
        view->PressClose();
    else if (TestAdView* form = S().form.Get())
        form->PressClose();
}

void AdNetwork::Reset() {
    State& state = S();
    // The number must carry over. Starting again from 0 would let jobs queued under generation 0
    // pass their check and act on the new state.
    const int generation = state.generation + 1;
    // The views are destroyed directly here, not through CloseFullScreen, so the back block of an
    // open ad has to be lifted before its handle is lost.
    if (state.fullScreen.Get()) --DevicePump::s_BackBlocked;
    for (auto* handle : {&state.fullScreen, &state.banner, &state.form})
        if (TestAdView* view = handle->Get()) engine::Destroy(&view->gameObject());
    state = State{};
    state.generation = generation;
    // This list is a static member outside State, so replacing the state does not clear it.
    onInitialized = {};
}

} // namespace device
