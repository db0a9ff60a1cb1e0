/*
 * Builds the test ad's object tree in code and runs its countdown. Create makes the canvas, stores
 * the kind and close callback, then calls Build, which lays out either a bottom strip or a shade
 * with a card and close button. For the two timed kinds, Update lowers `secondsLeft`, and at zero
 * it shows the close button and calls `onCompleted`; Refresh turns the same number into text and
 * bar width. Closing only calls `onClose`; the view does not remove itself.
 */
#include "device/TestAdView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace device {
namespace {

using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::RectTransform;

// The game's colours.
constexpr glm::vec4 kPaper{0.980f, 0.969f, 0.949f, 1}, kInk{0.169f, 0.141f, 0.314f, 1},
    kMuted{0.549f, 0.525f, 0.659f, 1}, kViolet{0.424f, 0.310f, 0.847f, 1}, kHaze{0.933f, 0.914f, 0.965f, 1},
    kGold{1.0f, 0.788f, 0.361f, 1}, kWhite{1, 1, 1, 1}, kNight{0.169f, 0.141f, 0.376f, 1};
// Above every window of the game.
constexpr int kSortingOrder = 32000;
constexpr float kBannerHeight = 150;

// The cast is unchecked, so the object must have been created with a RectTransform, as Node and
// Create do.
RectTransform& Rect(engine::Object* object) {
    return static_cast<RectTransform&>(object->transform());
}

engine::Object* Node(const char* name, engine::Object* parent) {
    return engine::Object::CreateWith<RectTransform>(name, &parent->transform());
}

// Anchored at (ax, ay) of the parent, at `at` from there, of `size` units.
engine::Object* Place(engine::Object* object, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    RectTransform& rect = Rect(object);
    // With both anchors on one point, the size delta is the object's actual size.
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    return object;
}

// Anchors on opposite corners with a zero size delta make the object follow its parent's size.
void Stretch(engine::Object* object) {
    RectTransform& rect = Rect(object);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({0, 0});
}

// A radius of half the height gives round ends, as with 38 on the 76-unit pill.
Image* Fill(engine::Object* object, glm::vec4 colour, float radius = 0) {
    Image* image = object->AddComponent<Image>();
    image->color = colour;
    image->cornerRadius = radius;
    return image;
}

Label* Text(engine::Object* object, const std::string& text, float size, glm::vec4 colour, bool bold = true) {
    Label* label = object->AddComponent<Label>();
    label->SetText(text);
    label->fontSize = size;
    label->bold = bold;
    label->color = colour;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    // Labels let touches through, so a press on the X reaches the button image beneath it.
    label->raycastTarget = false;
    return label;
}

} // namespace

TestAdView* TestAdView::Create(Kind kind, float seconds, std::function<void()> onClose) {
    engine::Object* object =
        engine::Object::CreateWith<RectTransform>(kind == Kind::Banner ? "TestAdBanner" : "TestAd");
    // The view outlives scene changes, so it stays until its object is destroyed.
    engine::DontDestroyOnLoad(object);
    auto* canvas = object->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas->overrideSorting = true;
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = object->AddComponent<engine::ui::CanvasScaler>();
    // Sizes and positions below are in units of this 1080 by 1920 layout, not in screen pixels.
    scaler->referenceResolution = {1080, 1920};
    object->AddComponent<engine::ui::GraphicRaycaster>();
    TestAdView* view = object->AddComponent<TestAdView>();
    // Must be set before Build, which chooses the layout from `kind`.
    view->kind = kind;
    view->onClose = std::move(onClose);
    view->Build(seconds);
    return view;
}

void TestAdView::Build(float seconds) {
    engine::Object* root = &gameObject();
    // Negative durations become 0. The total is kept apart because the progress bar needs it after
    // `secondsLeft` has moved.
    m_TotalSeconds = secondsLeft = std::max(0.0f, seconds);
    if (kind == Kind::Banner) {
        engine::Object* strip = Place(Node("Strip", root), {0.5f, 0}, {0, kBannerHeight / 2}, {1080, kBannerHeight});
        RectTransform& rect = Rect(strip);
        // Re-anchored to the whole bottom edge. The size delta is now added to the parent's width,
        // so its x has to go from 1080 to 0.
        rect.SetAnchors({0, 0}, {1, 0});
        rect.SetSizeDelta({0, kBannerHeight});
        Fill(strip, kNight);
        Fill(Place(Node("Pill", strip), {0, 0.5f}, {130, 0}, {190, 76}), kGold, 38)->raycastTarget = false;
        Text(Place(Node("Badge", strip), {0, 0.5f}, {130, 0}, {190, 76}), "TEST AD", 32, kNight);
        Text(Place(Node("Title", strip), {0.5f, 0.5f}, {90, 0}, {760, 100}), "Prismvale test banner · no real ad", 36,
             kWhite, false);
        // A banner has no countdown, detail or close button; those pointers stay null, which is
        // why the other methods test them.
        return;
    }

    engine::Object* shade = Node("Shade", root);
    Stretch(shade);
    // Takes every touch, so that nothing under the ad can be tapped.
    Fill(shade, kind == Kind::Debugger ? kHaze : kPaper);

    const bool fullScreen = kind == Kind::Rewarded || kind == Kind::Interstitial;
    // The timed kinds need a taller card to fit the progress bar and countdown.
    engine::Object* card = Place(Node("Card", root), {0.5f, 0.5f}, {0, 60}, {880, fullScreen ? 1100 : 900});
    Image* cardImage = Fill(card, kWhite, 40);
    cardImage->shadowColor = {0.169f, 0.141f, 0.314f, 0.18f};
    cardImage->shadowBlur = 40;

    std::string title, subtitle;
    switch (kind) {
    case Kind::Rewarded:
        title = "Test ad";
        subtitle = "Rewarded video\nWatch to the end for your reward";
        break;
    case Kind::Interstitial:
        title = "Test ad";
        subtitle = "Interstitial\nThe game goes on when it closes";
        break;
    case Kind::Consent:
        title = "Your privacy";
        subtitle = "Test consent form\nChoose how ads may use your data";
        break;
    // Only the debugger gets here, since the banner has already returned.
    default:
        title = "Test ad network";
        subtitle = "Debugger";
        break;
    }
    Image* pill = Fill(Place(Node("Pill", card), {0.5f, 1}, {0, -110}, {300, 84}), kGold, 42);
    pill->raycastTarget = false;
    Text(Place(Node("Badge", card), {0.5f, 1}, {0, -110}, {300, 84}), "TEST AD", 40, kNight);
    Text(Place(Node("Title", card), {0.5f, 1}, {0, -290}, {800, 130}), title, 88, kInk);
    Text(Place(Node("Subtitle", card), {0.5f, 1}, {0, -470}, {800, 200}), subtitle, 44, kMuted, false);
    m_Detail = Text(Place(Node("Detail", card), {0.5f, 0}, {0, 330}, {800, 300}), "", 36, kMuted, false);

    if (fullScreen) {
        engine::Object* track = Place(Node("Progress", card), {0.5f, 0}, {0, 250}, {720, 24});
        Fill(track, kHaze, 12)->raycastTarget = false;
        engine::Object* fill = Node("Fill", track);
        // Anchored and pivoted at the track's left edge, so a growing width extends the bar to the
        // right only.
        Rect(fill).SetAnchors({0, 0}, {0, 1});
        Rect(fill).SetPivot({0, 0.5f});
        Rect(fill).SetSizeDelta({0, 0});
        m_ProgressFill = Fill(fill, kViolet, 12);
        m_ProgressFill->raycastTarget = false;
        m_Countdown = Text(Place(Node("Countdown", card), {0.5f, 0}, {0, 150}, {800, 80}), "", 44, kInk);
    }

    // An interstitial must play to its end first; a rewarded ad can be closed early, before it
    // completes.
    const bool earlyClose = kind != Kind::Interstitial;
    m_CloseButton = Place(Node("TestAdClose", root), {1, 1}, {-110, -150}, {120, 120});
    Image* closeImage = Fill(m_CloseButton, kInk, 60);
    auto* button = m_CloseButton->AddComponent<Button>();
    button->targetGraphic = closeImage;
    Text(Place(Node("Label", m_CloseButton), {0.5f, 0.5f}, {0, 0}, {120, 120}), kind == Kind::Consent ? "OK" : "X", 48,
         kWhite);
    button->onClick.Add(engine::Delegate<void()>::Bind(this, [this] { PressClose(); }));
    // With a duration of 0 even an interstitial can be closed at once.
    m_CloseButton->SetActive(earlyClose || m_TotalSeconds <= 0);
    Refresh();
}

void TestAdView::SetDetail(const std::string& text) {
    if (m_Detail) m_Detail->SetText(text);
}

void TestAdView::PressClose() {
    // A hidden button also blocks calls from code, so an interstitial cannot be closed early this
    // way. A banner has no button and passes straight through.
    if (m_CloseButton && !m_CloseButton->activeSelf()) return;
    // Calls a copy, because the callback may destroy this view and `onClose` with it.
    if (auto close = onClose) close();
}

void TestAdView::Update() {
    if (kind != Kind::Rewarded && kind != Kind::Interstitial) return;
    if (secondsLeft > 0) {
        // Unscaled time keeps the ad running while the game's time scale is 0. Clamping makes the
        // last step land exactly on 0.
        secondsLeft = std::max(0.0f, secondsLeft - engine::Time::unscaledDeltaTime());
        if (secondsLeft <= 0 && !m_Completed) {
            m_Completed = true;
            if (m_CloseButton) m_CloseButton->SetActive(true);
            if (auto completed = onCompleted) completed();
        }
        Refresh();
    }
}

// Does nothing for kinds without a countdown label.
void TestAdView::Refresh() {
    if (!m_Countdown) return;
    // Rounded up, so 4.2 seconds left shows 5, and the count never shows 0 while time remains.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    if (kind == Kind::Rewarded)
        m_Countdown->SetText(secondsLeft > 0 ? fmt::format("Reward in {} s", whole) : "Reward earned");
    else
        m_Countdown->SetText(secondsLeft > 0 ? fmt::format("Closes in {} s", whole) : "You can close the ad");
    if (m_ProgressFill) {
        // With 30 seconds in total and 7.5 left, `done` is 0.75 and the bar is 540 of 720 units
        // wide. A total of 0 counts as full, which avoids dividing by it.
        const float done = m_TotalSeconds > 0 ? 1.0f - secondsLeft / m_TotalSeconds : 1.0f;
        Rect(&m_ProgressFill->gameObject()).SetSizeDelta({720 * done, 0});
    }
}

} // namespace device
