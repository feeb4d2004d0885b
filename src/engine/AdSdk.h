#pragma once
// Two simulated advertising SDKs, so the game's ads run on a desktop and in
// tests. Nothing leaves the machine: a load is a timer, a fill a random draw.
//
//   AdNetwork    the first SDK: banner, interstitial and rewarded video
//   VideoNetwork the second SDK: rewarded video by placement
//
// Like the SDKs of a phone each reports on a thread of its own: a worker with
// a timer queue (ReportThread::Worker). With ReportThread::Inline the same
// timer queues run on a virtual clock that AdSdk::Advance moves on, on the
// caller's thread (Scene::Tick advances it by the frame's seconds), which
// is what headless runs and most tests use: every load and every video then
// takes a known number of frames.
//
// Whatever the thread, a game must not act on a report where it arrives: it
// hands it to the main-thread queue (MainThreadQueue::Relay).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace AdSdk {
enum class ReportThread { Worker, Inline };
// What the simulated player does with a rewarded video that starts playing.
enum class VideoAction { Watch, CloseEarly, Fail };

struct Settings {
  double fill = 1;     // chance that a load request gets an ad, 0..1
  double latency = 1;  // seconds an initialisation or a load takes
  ReportThread thread = ReportThread::Inline;
  VideoAction video = VideoAction::Watch;
  double videoSeconds = 5;         // length of a rewarded video
  double interstitialSeconds = 3;  // the simulated player closes an interstitial after this
  uint32_t seed = 1;               // of the fill draws
};

// Limits of the numbers (Configure clamps into them; the option parser
// refuses what lies outside).
inline constexpr double kMaxSeconds = 120;

// Restarts both SDKs with these settings: pending reports are dropped, the
// worker (if any) is stopped and a new one started when asked for, the second
// SDK forgets its listeners and placements. Ad objects made before keep their
// state but get no further reports.
void Configure(Settings settings);
Settings CurrentSettings();
// For tests: the nth reporting thread started from now (1: the next) fails to
// start, as when the process has no memory or no thread left; 0: none fails.
void FailWorkerStartForTesting(int nth);

// The `--ads` option: comma-separated key=value pairs over `settings` (keys
// not given keep their value). Keys: fill (0..1), latency (0..120 s),
// thread (worker|inline), video (watch|close|fail), length (0.1..120 s, the
// video), close (0.1..120 s, the interstitial), seed (0..4294967295).
// False with a one-line reason, and `settings` untouched, on any fault.
bool ParseSettings(std::string_view text, Settings& settings, std::string& error);

// Moves the inline clock on and runs the reports that fall due, on this
// thread. Does nothing with a worker.
void Advance(double seconds);
// Seconds until the inline clock's next report falls due; infinite when none
// is pending or a worker reports (its reports wake the main-thread queue).
double SecondsToNextInlineReport();

// What the SDKs have on the device's screen now, for the drawn placeholders.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class FullscreenKind { None, Interstitial, RewardedVideo };
struct ScreenState {
  bool bannerVisible = false;
  BannerPosition bannerPosition = BannerPosition::Top;
  std::string bannerUnit;
  FullscreenKind fullscreen = FullscreenKind::None;
  std::string fullscreenUnit;  // the unit or placement being shown
  double length = 0;           // seconds the full-screen ad runs at most
  double secondsLeft = 0;      // of those
  bool byVideoNetwork = false;  // the full-screen ad is the second SDK's
  bool testMode = false;        // the second SDK was initialised in test mode
};
ScreenState Screen();
// The same into `out`, reusing its strings (a frame reads it without allocating).
void ReadScreen(ScreenState& out);
// An interstitial or a rewarded video covers the screen.
bool FullscreenShown();
// The player pressed the close button of the full-screen ad. A rewarded
// video closed before its end earns nothing.
void PressClose();

// What the SDKs did since Configure (tests and the stress test compare them
// with what the game granted).
struct Counters {
  int bannerLoads = 0;
  int interstitialShows = 0;
  int rewardedShows = 0;   // first SDK
  int rewardsEarned = 0;   // first SDK: earned-reward reports raised
  int videoShows = 0;      // second SDK
  int videosFinished = 0;  // second SDK: finish reports with Finished
};
Counters Stats();

// One event of an SDK object. Handlers may be added and removed from any
// thread; a report calls a copy of the handlers taken when it is raised.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++next_, std::move(h));
    return next_;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  void Raise(Args... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& e : copy) e.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 0;
};
}  // namespace AdSdk

namespace AdNetwork {
struct LoadRequest {};  // a default request: no targeting, no extras
struct BannerSize {
  int width = 320, height = 50;  // device points
  static constexpr BannerSize Standard() { return {}; }
};
struct Reward {
  double amount = 0;
  std::string type;
};
// What every rewarded unit of this SDK pays, as its dashboard would say.
inline const Reward kTestReward{10, "coins"};

struct AdState;  // shared with the SDK's thread

// Initialises the SDK; onComplete is called on the SDK's thread.
void Initialize(std::function<void()> onComplete);

class Banner {
 public:
  Banner(std::string unitId, BannerSize size, AdSdk::BannerPosition position);
  ~Banner();
  Banner(const Banner&) = delete;
  Banner& operator=(const Banner&) = delete;
  // A loaded banner is on screen unless hidden; one that gets no fill
  // retries on its own.
  void Load(const LoadRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const;
  AdSdk::Event<>& Loaded();
  AdSdk::Event<std::string>& LoadFailed();

 private:
  std::shared_ptr<AdState> state_;
};

class Interstitial {
 public:
  explicit Interstitial(std::string unitId);
  ~Interstitial();
  Interstitial(const Interstitial&) = delete;
  Interstitial& operator=(const Interstitial&) = delete;
  void Load(const LoadRequest& request);
  bool IsLoaded() const;
  // Shows it full screen when loaded and nothing else is; used up by showing.
  void Show();
  void Destroy();
  AdSdk::Event<>& Loaded();
  AdSdk::Event<std::string>& LoadFailed();
  AdSdk::Event<>& Opened();
  AdSdk::Event<>& Closed();

 private:
  std::shared_ptr<AdState> state_;
};

// Watched to its end: earned reward, then closed. Closed early: closed only.
// Failed while playing: failed to show, then closed. After closing, the same
// object loads its next video on its own; a load without fill retries.
class RewardedVideo {
 public:
  explicit RewardedVideo(std::string unitId);
  ~RewardedVideo();
  RewardedVideo(const RewardedVideo&) = delete;
  RewardedVideo& operator=(const RewardedVideo&) = delete;
  void Load(const LoadRequest& request);
  bool IsLoaded() const;
  void Show();
  void Destroy();
  AdSdk::Event<>& Loaded();
  AdSdk::Event<std::string>& LoadFailed();
  AdSdk::Event<>& Opened();
  AdSdk::Event<Reward>& RewardEarned();
  AdSdk::Event<std::string>& ShowFailed();
  AdSdk::Event<>& Closed();

 private:
  std::shared_ptr<AdState> state_;
};
}  // namespace AdNetwork

namespace VideoNetwork {
enum class ShowResult { Failed, Skipped, Finished };

// What the SDK calls, on its thread, in this order of declaration.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void PlacementReady(const std::string& placementId) = 0;
  virtual void Error(const std::string& message) = 0;
  virtual void Started(const std::string& placementId) = 0;
  virtual void Ended(const std::string& placementId, ShowResult result) = 0;
};

// The placements the simulated project has (its dashboard's list).
inline constexpr std::string_view kPlacements[] = {"rewardedVideo", "video"};

void AddListener(std::shared_ptr<Listener> listener);
void RemoveListener(const std::shared_ptr<Listener>& listener);
// Loads every placement once initialised; an empty game id fails (Error).
// A second call while initialised or initialising does nothing.
void Initialize(const std::string& gameId, bool testMode);
bool IsInitialized();
bool IsReady(std::string_view placementId);
// Not ready (or another ad on screen): Error then Ended with Failed.
void Show(const std::string& placementId);
}  // namespace VideoNetwork
