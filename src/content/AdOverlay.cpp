/*
 * Builds the ad placeholders once, hidden, and from then on only switches them on and off and
 * rewrites their texts. BuildAdOverlay creates the objects and stores pointers to the changing
 * parts in the AdOverlay component; Refresh reads the ad state into now_ and applies it through
 * those pointers. shown_ and shownSeconds_ remember what the texts were last built from, so
 * strings are rebuilt only on a change. The close button only reports the press, and the visible
 * change comes back through a later Refresh.
 */
#include "content/AdOverlay.h"

#include <cmath>

#include "content/UiKit.h"
#include "engine/Anchor.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace {
constexpr Color kAdInk{0.13f, 0.12f, 0.15f, 1};
constexpr Color kAdScreen{0.11f, 0.10f, 0.13f, 1};  // behind a full-screen ad
constexpr Color kVideoWell{0.20f, 0.18f, 0.24f, 1};
constexpr Color kBannerFace{0.99f, 0.97f, 0.92f, 1};
constexpr Color kBannerRim{0.55f, 0.50f, 0.58f, 1};
constexpr Color kCaption{0.78f, 0.75f, 0.82f, 1};
// A full-screen ad's middle lives between its countdown and its close button.
constexpr float kBandBottom = -745, kBandTop = 785;

// The yellow "AD" mark that every placeholder carries.
void AdMark(Scene& s, SceneObject* parent, Vector3 pos, float height) {
  Image* mark = ui::Img(s, "AdMark", parent, "white", pos, {height * 1.7f, height});
  mark->color = ui::kGold;
  // Every size follows from the height: 64 gives a mark 108.8 wide with text of about 39.7.
  ui::Label(s, "Label", mark->sceneObject(), "AD", {0, 0, 0}, {height * 1.7f, height},
            {height * 0.62f, kAdInk, Text::Font::Rounded, Text::Align::Center, false});
}

// A whole-screen ad's frame: an opaque screen that takes every tap, the
// "Advertisement" tag at the top left and the close button at the top right.
SceneObject* FullscreenFrame(Scene& s, SceneObject* root, const char* name, AdOverlay* overlay) {
  SceneObject* o = ui::Obj(s, name, root, {}, {1080, 1920});
  ui::Pin(o, Anchor::Edge::Stretch, false);
  Image* screen = ui::Img(s, "Screen", o, "white", {}, {1080, 1920});
  ui::Pin(screen->sceneObject(), Anchor::Edge::Stretch, false);
  screen->color = kAdScreen;
  screen->sceneObject()->AddComponent<Button>();
  AdMark(s, o, {-440, 850, 0}, 64);
  // AdMark returns nothing, so the mark is fetched as the newest child. This has to stay directly
  // after the AdMark call: another child added in between would be pinned instead.
  ui::Pin(o->Child(o->ChildCount() - 1), Anchor::Edge::Top);
  ui::Pin(ui::Label(s, "Tag", o, "Advertisement", {-140, 850, 0}, {440, 80},
                    {44, ui::kWhite, Text::Font::Rounded, Text::Align::Left, false})
              ->sceneObject(),
          Anchor::Edge::Top);
  Button* close = ui::IconButton(s, "Close", o, "btn_close", {430, 850, 0}, {130, 130});
  close->Bind(overlay, &AdOverlay::OnClickClose);
  ui::Pin(close->sceneObject(), Anchor::Edge::Top);
  // Starts hidden; Refresh alone decides when the frame shows.
  o->SetActive(false);
  return o;
}
}  // namespace

Vector3 AdOverlay::BannerPlace(AdSdk::BannerPosition position) {
  using P = AdSdk::BannerPosition;
  // At the edges of the safe area of the canvas as it is laid out now.
  const CanvasExtents& canvas = LastCanvasLayout();
  // Positions are banner centres, so a corner shifts by half the spare width: (1080 - 960) / 2 =
  // 60. A left banner centred at -60 then spans -540 to 420, flush with the canvas edge.
  const float x = (1080 - kBannerWidth) / 2;
  // Half the height, 75, moves the centre inward so that the whole strip stays inside the safe
  // area.
  const float top = canvas.SafeTopY() - kBannerHeight / 2, bottom = canvas.SafeBottomY() + kBannerHeight / 2;
  switch (position) {
    case P::Top: return {0, top, 0};
    case P::Bottom: return {0, bottom, 0};
    case P::TopLeft: return {-x, top, 0};
    case P::TopRight: return {x, top, 0};
    case P::BottomLeft: return {-x, bottom, 0};
    case P::BottomRight: return {x, bottom, 0};
    case P::Center: return {0, 0, 0};
  }
  // Reached only by a value outside the enumeration, which is placed like Top.
  return {0, top, 0};
}

void AdOverlay::Refresh() {
  // Fills the member rather than a local, because SecondsToNextFrame also reads now_ to decide how
  // soon the next frame is needed.
  AdSdk::ReadScreen(now_);
  const AdSdk::ScreenState& s = now_;
  banner->SetActive(s.bannerVisible);
  if (s.bannerVisible) {
    // Set on each refresh while visible, not just on a change of position, since the safe area can
    // move with the canvas layout.
    banner->localPosition = BannerPlace(s.bannerPosition);
    // The empty check makes the first banner get its caption even if its unit equals the initial
    // value in shown_. Afterwards the fixed prefix keeps the text from being empty.
    if (bannerCaption->text.empty() || s.bannerUnit != shown_.bannerUnit) {
      bannerCaption->text = "Test banner \u00B7 " + s.bannerUnit;
      shown_.bannerUnit = s.bannerUnit;
    }
  }
  const bool isInterstitial = s.fullscreen == AdSdk::FullscreenKind::Interstitial;
  const bool isVideo = s.fullscreen == AdSdk::FullscreenKind::RewardedVideo;
  interstitial->SetActive(isInterstitial);
  video->SetActive(isVideo);
  if (!isInterstitial && !isVideo) {
    // Forgetting the kind makes the next full-screen ad count as fresh, even with the same unit
    // and the same second as the last one.
    shown_.fullscreen = AdSdk::FullscreenKind::None;
    return;
  }
  // Rounds up, so 4.2 s left reads 5 and 0 appears only at the end. The tiny subtraction absorbs
  // rounding noise: 5.0000005 still reads 5, not 6.
  const int seconds = static_cast<int>(std::ceil(s.secondsLeft - 1e-6));
  const bool fresh = s.fullscreen != shown_.fullscreen || s.fullscreenUnit != shown_.fullscreenUnit;
  // Comes before the early return below, so the bar moves smoothly while the texts change once a
  // second. With 2.5 s left of 10 the fill is 0.75; a length of zero shows a full bar instead of
  // dividing by zero.
  if (isVideo)
    videoProgress->SetFillAmount(s.length > 0 ? static_cast<float>(1 - s.secondsLeft / s.length) : 1.0f);
  if (!fresh && seconds == shownSeconds_) return;
  shown_.fullscreen = s.fullscreen;
  shown_.fullscreenUnit = s.fullscreenUnit;
  shownSeconds_ = seconds;
  const std::string left = std::to_string(seconds) + " s";
  if (isInterstitial) {
    interstitialCaption->text = s.fullscreenUnit;
    interstitialCountdown->text = "Closes by itself in " + left;
  } else {
    videoCaption->text = s.byVideoNetwork ? "placement " + s.fullscreenUnit + (s.testMode ? " \u00B7 test mode" : "")
                                          : s.fullscreenUnit;
    videoCountdown->text = "Reward in " + left;
  }
}

// Hides nothing itself: the frame goes away when Refresh reads a state without the ad.
void AdOverlay::OnClickClose() { AdSdk::PressClose(); }

void AdOverlay::VisitRefs(RefVisitor& v) {
  v("banner", banner);
  v("bannerCaption", bannerCaption);
  v("interstitial", interstitial);
  v("interstitialCaption", interstitialCaption);
  v("interstitialCountdown", interstitialCountdown);
  v("video", video);
  v("videoCaption", videoCaption);
  v("videoCountdown", videoCountdown);
  v("videoProgress", videoProgress);
}

AdOverlay* BuildAdOverlay(Scene& s) {
  SceneObject* root = ui::Obj(s, "AdOverlay", nullptr, {}, {1080, 1920});
  ui::Pin(root, Anchor::Edge::Stretch, false);
  // Created before the parts because both close buttons bind to it. Refresh uses its pointers
  // without null checks, so each must be set below before the first refresh.
  AdOverlay* overlay = root->AddComponent<AdOverlay>();

  // Banner: a flat strip that takes the taps it covers.
  {
    const float w = AdOverlay::kBannerWidth, h = AdOverlay::kBannerHeight;
    Image* rim = ui::Img(s, "Banner", root, "white", {}, {w, h});
    rim->color = kBannerRim;
    rim->sceneObject()->AddComponent<Button>();
    // Six units smaller than the rim both ways, which leaves a border of 3 on each side.
    Image* face = ui::Img(s, "Face", rim->sceneObject(), "white", {}, {w - 6, h - 6});
    face->color = kBannerFace;
    AdMark(s, face->sceneObject(), {-w / 2 + 70, 0, 0}, 56);
    ui::Label(s, "Title", face->sceneObject(), "Advertisement", {-60, 24, 0}, {560, 60},
              {42, ui::kInk, Text::Font::Rounded, Text::Align::Left, false});
    // Left empty on purpose: Refresh takes an empty caption as not yet written.
    overlay->bannerCaption = ui::Label(s, "Caption", face->sceneObject(), "", {-60, -30, 0}, {560, 44},
                                       {28, ui::kInkSoft, Text::Font::Sans, Text::Align::Left, false});
    ui::TextButton(s, "Cta", face->sceneObject(), "btn_primary", "Learn more", {w / 2 - 145, 0, 0}, {250, 96}, 28)
        ->interactable = false;
    overlay->banner = rim->sceneObject();
    overlay->banner->SetActive(false);
  }

  // Interstitial: a card over the whole screen.
  {
    SceneObject* o = FullscreenFrame(s, root, "Interstitial", overlay);
    SceneObject* card = ui::Img(s, "Card", o, "panel", {0, 20, 0}, {880, 1160}, ui::kPanelSlice)->sceneObject();
    Image* art = ui::Img(s, "Art", card, "emoji:1F4E3", {0, 270, 0}, {320, 320});
    art->preserveAspect = true;
    ui::Label(s, "Title", card, "Test interstitial", {0, 10, 0}, {760, 100},
              {72, ui::kInk, Text::Font::Rounded, Text::Align::Center, false});
    ui::Label(s, "Body", card,
              "A placeholder of the simulated ad network. Nothing is loaded from the internet.", {0, -150, 0},
              {700, 180}, {40, ui::kInkSoft, Text::Font::Sans, Text::Align::Center, true});
    overlay->interstitialCaption = ui::Label(s, "Caption", card, "", {0, -300, 0}, {700, 50},
                                             {30, ui::kInkSoft, Text::Font::Sans, Text::Align::Center, false});
    // Looks like an ad's call to action; only the close button acts.
    ui::TextButton(s, "Cta", card, "btn_primary", "Learn more", {0, -440, 0}, {420, 130}, 52)->interactable = false;
    overlay->interstitialCountdown = ui::Label(s, "Countdown", o, "", {0, -780, 0}, {900, 70},
                                               {40, kCaption, Text::Font::Sans, Text::Align::Center, false});
    ui::Pin(overlay->interstitialCountdown->sceneObject(), Anchor::Edge::Bottom);
    // The band fits between the pinned parts: the close button's lower edge is 850 - 65 = 785, and
    // the countdown's upper edge is -780 + 35 = -745. Moving either means changing the band limits
    // too.
    ui::PinBand(o, {"Card"}, kBandBottom, kBandTop);
    overlay->interstitial = o;
  }

  // Rewarded video: a playing video with its countdown.
  {
    SceneObject* o = FullscreenFrame(s, root, "RewardedVideo", overlay);
    Image* well = ui::Img(s, "Video", o, "white", {0, 200, 0}, {1000, 562});
    well->color = kVideoWell;
    Image* art = ui::Img(s, "Art", well->sceneObject(), "emoji:1F3AC", {0, 40, 0}, {240, 240});
    art->preserveAspect = true;
    ui::Label(s, "Title", well->sceneObject(), "Rewarded video", {0, -170, 0}, {900, 90},
              {60, ui::kWhite, Text::Font::Rounded, Text::Align::Center, false});
    ui::Img(s, "Track", o, "clock_bar", {0, -140, 0}, {1000, 48}, 24);
    // Same place and size as the track and created after it, so the fill covers the track as it
    // grows.
    overlay->videoProgress = ui::Img(s, "Progress", o, "clock_bar_fill", {0, -140, 0}, {1000, 48}, 24);
    overlay->videoProgress->filled = true;
    overlay->videoCountdown = ui::Label(s, "Countdown", o, "", {0, -290, 0}, {900, 90},
                                        {64, ui::kWhite, Text::Font::Rounded, Text::Align::Center, false});
    ui::Label(s, "Hint", o, "Close it before the end and there is no reward", {0, -400, 0}, {900, 60},
              {38, ui::kGold, Text::Font::Sans, Text::Align::Center, false});
    overlay->videoCaption = ui::Label(s, "Caption", o, "", {0, -560, 0}, {900, 60},
                                      {32, kCaption, Text::Font::Sans, Text::Align::Center, false});
    // Here the countdown belongs to the middle and moves with the video, unlike the
    // interstitial's, which is pinned to the bottom. The strings must match the names given to the
    // children above.
    ui::PinBand(o, {"Video", "Track", "Progress", "Countdown", "Hint", "Caption"}, kBandBottom, kBandTop);
    overlay->video = o;
  }
  return overlay;
}
