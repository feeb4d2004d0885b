/*
 * Turns loads, shows and closes into timed reports in two queues, run in due order by a worker
 * thread per queue or by the frame clock. A load draws for a fill once its latency has passed. A
 * show takes the one full-screen slot both SDKs share and plans its own end, which raises the
 * closing reports and may start the next load. All of this state sits behind one non-recursive
 * mutex, so handlers are called after it is released and may call back in. Tickets and ids turn
 * reports that have been overtaken into no-ops.
 */
#include "engine/AdSdk.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "engine/Log.h"
#include "engine/OutsideFile.h"

namespace {
// Starts until the one that fails (tests): 0 never fails.
std::atomic<int> g_startsUntilFailure{0};

// Throws std::system_error when the test countdown reaches zero, just as std::thread does when it
// cannot start. Worker mode starts two threads, so a countdown of 1 fails the first queue's worker
// and 2 the second's, with the first already running.
std::thread StartWorker(std::function<void()> loop) {
  if (g_startsUntilFailure > 0 && --g_startsUntilFailure == 0)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "cannot start a thread");
  return std::thread(std::move(loop));
}

using Clock = std::chrono::steady_clock;
using AdSdk::FullscreenKind;
using AdSdk::ReportThread;
using AdSdk::Settings;

// An ad goes Idle, Loading, Loaded, Showing; a load without fill falls back to Idle. Used marks a
// first-SDK ad that has been shown and needs a new load. Destroyed is final, since StartLoadLocked
// refuses to leave it. Placements go from Showing straight back to Loading.
enum class Phase { Idle, Loading, Loaded, Showing, Used, Destroyed };
// How a full-screen ad leaves the screen.
enum class End { Completed, ClosedEarly, Failed };

// A load without fill is tried again after this (banners, rewarded videos,
// placements; an interstitial is requested afresh by its owner instead).
constexpr double kRetrySeconds = 5;

// A value that is not finite becomes the lower bound, not the nearer one: an infinite length gives
// 0, while 500 seconds gives 120.
double Clamp(double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

// Later code relies on these ranges: with no negative length, ReadScreen can clamp the remaining
// time between 0 and the length.
Settings Bounded(Settings s) {
  s.fill = Clamp(s.fill, 0, 1);
  s.latency = Clamp(s.latency, 0, AdSdk::kMaxSeconds);
  s.videoSeconds = Clamp(s.videoSeconds, 0, AdSdk::kMaxSeconds);
  s.interstitialSeconds = Clamp(s.interstitialSeconds, 0, AdSdk::kMaxSeconds);
  return s;
}

// The ad now covering the screen. At most one exists across both SDKs, which is why a show checks
// this slot before anything else is changed.
struct Fullscreen {
  uint64_t id = 0;
  FullscreenKind kind = FullscreenKind::None;
  std::string unit;
  // On the clock of NowLocked. It counts the full length even when the simulated player is going
  // to leave earlier.
  double endsAt = 0;
  double length = 0;
  // Compared as an address and never dereferenced, so it does not keep the ad alive. Null marks an
  // ad of the second SDK.
  const void* owner = nullptr;  // the first SDK's ad state, if it is one of those
  int net = 0;                  // whose queue reports its end
  // Moved out and called at most once, without the mutex. It is dropped uncalled when the owner is
  // destroyed during the show.
  std::function<void(End)> finish;
};

struct Placement {
  Phase phase = Phase::Idle;
  // Number of the latest load; a report carrying an older number is ignored.
  uint64_t ticket = 0;
};

struct VideoState {
  bool initialized = false;
  bool initializing = false;
  bool testMode = false;
  // The transparent comparison lets IsReady look up a string_view without building a string.
  std::map<std::string, Placement, std::less<>> placements;
  std::vector<std::shared_ptr<VideoNetwork::Listener>> listeners;
};

// Which SDK a report belongs to: each has its own timer queue, and with
// ReportThread::Worker its own thread.
enum Net { kFirst = 0, kSecond = 1 };

// The two SDKs' timer queues and everything they share. One mutex guards it
// all; reports run with it released.
class Runtime {
 public:
  Runtime() { Start(); }
  // Joins the workers before the members go: destroying a thread that is still joinable would end
  // the process.
  ~Runtime() { Stop(); }

  // Stops the workers before touching the queues and starts them again last, because Start reads
  // the new thread setting. It joins the workers, so a report running on one of them must not call
  // it. Banners made earlier leave the list and are no longer drawn.
  void Reconfigure(Settings s) {
    Stop();
    {
      std::lock_guard lock(mutex);
      for (Queue& q : queues) q.timers.clear();
      fullscreen.reset();
      banners.clear();
      video = {};
      counters = {};
      settings = Bounded(s);
      // Seeding again makes the fill draws repeat for the same seed and the same order of loads.
      rng.seed(settings.seed);
      virtualNow = 0;
      epoch = Clock::now();
    }
    Start();
  }

  // Everything below marked Locked expects `mutex` held.
  double NowLocked() const {
    // Inline time moves only through Advance, so timings do not depend on how fast the machine
    // runs.
    if (settings.thread == ReportThread::Inline) return virtualNow;
    return std::chrono::duration<double>(Clock::now() - epoch).count();
  }
  void AfterLocked(Net net, double delay, std::function<void()> task) {
    // The running number keeps keys unique and lets reports with the same due time run in the
    // order they were queued. Callers depend on that to have opened come before closed when a
    // length is 0.
    queues[net].timers.emplace(std::pair{NowLocked() + std::max(0.0, delay), ++sequence}, std::move(task));
    queues[net].cv.notify_one();
  }
  // Draws lie from 0 up to but not including 1, so a fill of 1 always succeeds and 0 never does.
  // Both SDKs share the generator, so one more draw shifts the results after it.
  bool DrawFillLocked() { return std::uniform_real_distribution<double>(0, 1)(rng) < settings.fill; }

  // Inline: seconds until the next report falls due (infinite: none, or
  // a worker reports on its own).
  double UntilNextInline() {
    std::lock_guard lock(mutex);
    double next = std::numeric_limits<double>::infinity();
    if (settings.thread != ReportThread::Inline) return next;
    for (Queue& q : queues)
      if (!q.timers.empty()) next = std::min(next, q.timers.begin()->first.first - virtualNow);
    // A report that is already overdue gives 0 instead of a negative wait; infinity passes through
    // unchanged.
    return std::max(next, 0.0);
  }

  // Inline: both queues' due reports, in the order they fall due.
  void Advance(double seconds) {
    {
      std::lock_guard lock(mutex);
      if (settings.thread != ReportThread::Inline) return;
      // The whole step is taken before any report runs, so delays asked for by a report count from
      // the new time. A load due at 1 that finds no fill during Advance(10) is retried at 15, not
      // at 6. A step of 0 still runs what is due.
      if (std::isfinite(seconds) && seconds > 0) virtualNow += seconds;
    }
    // Looks at both queues afresh after each report, since a report may queue another that is
    // already due; that one runs in the same call.
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex);
        Queue* next = nullptr;
        for (Queue& q : queues)
          if (!q.timers.empty() && q.timers.begin()->first.first <= virtualNow &&
              (!next || q.timers.begin()->first < next->timers.begin()->first))
            next = &q;
        if (!next) return;
        task = std::move(next->timers.begin()->second);
        next->timers.erase(next->timers.begin());
      }
      // Runs without the mutex, because reports lock it themselves.
      task();
    }
  }

  std::mutex mutex;
  Settings settings;
  std::mt19937 rng{1};
  std::optional<Fullscreen> fullscreen;
  // Not reset by Reconfigure, so an id is not reused for a later ad.
  uint64_t fullscreenSequence = 0;
  // Weak, so the list does not keep a banner alive; ReadScreen removes the expired ones.
  std::vector<std::weak_ptr<AdNetwork::AdState>> banners;
  VideoState video;
  AdSdk::Counters counters;

 private:
  struct Queue {
    std::map<std::pair<double, uint64_t>, std::function<void()>> timers;  // (due, order) -> report
    std::condition_variable cv;
    std::thread worker;
  };

  // A worker that cannot start (no memory, no thread left to the process)
  // leaves both SDKs reporting on the frame clock, as ReportThread::Inline.
  void Start() {
    // Held while the threads are created, so a new worker cannot read the queues or the stop flag
    // until both have started or the failure has been noted.
    std::unique_lock lock(mutex);
    if (settings.thread != ReportThread::Worker) return;
    stopping = false;
    std::string why;
    try {
      for (Queue& q : queues) q.worker = StartWorker([this, &q] { Loop(q); });
      return;
    } catch (const std::exception& e) {
      why = e.what();
    }
    // The first worker may be running when the second fails to start. It has to be told to stop
    // and the mutex released before the join, or the join would wait for a thread that is itself
    // waiting for the mutex.
    stopping = true;
    lock.unlock();
    for (Queue& q : queues) {
      q.cv.notify_all();
      if (q.worker.joinable()) q.worker.join();
    }
    lock.lock();
    // CurrentSettings shows this change too, so a caller can see that Advance now has to drive the
    // reports.
    settings.thread = ReportThread::Inline;
    virtualNow = 0;
    lock.unlock();
    Log::Warning("Ads: the ad networks' reporting thread cannot start (" + why + "); they report on the frames instead");
  }
  void Stop() {
    {
      std::lock_guard lock(mutex);
      // Set under the mutex so that a worker cannot miss it between testing the flag and going to
      // sleep. Reports still pending are left in the queue, not run.
      stopping = true;
    }
    for (Queue& q : queues) {
      q.cv.notify_all();
      if (q.worker.joinable()) q.worker.join();
    }
  }
  // Body of one worker: sleeps until the earliest report is due and runs it with the mutex
  // released. After each wake it starts over, because the wake may be spurious, a stop, or a new
  // report due sooner than the one it waited for.
  void Loop(Queue& q) {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (q.timers.empty()) {
        q.cv.wait(lock);
        continue;
      }
      const auto due = epoch + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(q.timers.begin()->first.first));
      if (Clock::now() < due) {
        q.cv.wait_until(lock, due);
        continue;
      }
      // Taken out of the queue before unlocking, so the report runs once and the queue is
      // consistent for whoever locks next.
      auto task = std::move(q.timers.begin()->second);
      q.timers.erase(q.timers.begin());
      lock.unlock();
      task();
      lock.lock();
    }
  }

  Queue queues[2];
  uint64_t sequence = 0;
  double virtualNow = 0;
  Clock::time_point epoch = Clock::now();
  bool stopping = false;
};

// Built on first use, which C++ makes thread-safe, and it starts Inline by the default settings.
// The call takes no lock, so it can be used with the mutex held.
Runtime& R() {
  static Runtime runtime;
  return runtime;
}

// Takes the full-screen ad `id` off the screen, if it is still there, and
// lets its owner report how it ended.
void EndFullscreen(uint64_t id, End how) {
  std::function<void(End)> finish;
  {
    std::lock_guard lock(R().mutex);
    auto& fs = R().fullscreen;
    // The planned end and a press on close can both be queued for one ad. The first to run empties
    // the slot; the other finds it empty or holding another id and does nothing.
    if (!fs || fs->id != id) return;
    finish = std::move(fs->finish);
    fs.reset();
  }
  if (finish) finish(how);
}

// Puts a full-screen ad up and plans how the simulated player leaves it.
void PutFullscreenLocked(Net net, FullscreenKind kind, std::string unit, const void* owner,
                         std::function<void(End)> finish) {
  Runtime& r = R();
  const Settings& s = r.settings;
  double after = s.interstitialSeconds;
  End plan = End::ClosedEarly;
  if (kind == FullscreenKind::RewardedVideo) {
    switch (s.video) {
      case AdSdk::VideoAction::Watch: after = s.videoSeconds, plan = End::Completed; break;
      // With a video of 6 seconds, Watch ends at 6, CloseEarly at 3 and Fail at 2. The countdown
      // on screen starts at 6 in all three cases.
      case AdSdk::VideoAction::CloseEarly: after = s.videoSeconds / 2, plan = End::ClosedEarly; break;
      case AdSdk::VideoAction::Fail: after = s.videoSeconds / 3, plan = End::Failed; break;
    }
  }
  const uint64_t id = ++r.fullscreenSequence;
  const double length = kind == FullscreenKind::RewardedVideo ? s.videoSeconds : s.interstitialSeconds;
  r.fullscreen = Fullscreen{id, kind, std::move(unit), r.NowLocked() + length, length, owner, net, std::move(finish)};
  r.AfterLocked(net, after, [id, plan] { EndFullscreen(id, plan); });
}
}  // namespace

// State shared by an ad object and the reports about it. Reports hold it weakly, so one that
// arrives after the object is gone finds nothing and returns.
struct AdNetwork::AdState {
  enum class Kind { Banner, Interstitial, Rewarded };
  AdState(Kind k, std::string u) : kind(k), unit(std::move(u)) {}
  const Kind kind;
  const std::string unit;
  AdSdk::BannerPosition position = AdSdk::BannerPosition::Top;
  // Guarded by the runtime's mutex.
  Phase phase = Phase::Idle;
  // Independent of loading: a banner hidden before its load finishes stays hidden once loaded.
  bool hidden = false;
  uint64_t loadTicket = 0;

  AdSdk::Event<> loaded;
  AdSdk::Event<std::string> failedToLoad;
  AdSdk::Event<> opened;
  AdSdk::Event<Reward> earned;
  AdSdk::Event<std::string> failedToShow;
  AdSdk::Event<> closed;
};

namespace {
using AdNetwork::AdState;

void StartLoadLocked(const std::shared_ptr<AdState>& s);

// Settles one load. If Load is called twice in a row, the tickets are 1 and 2; the timer of the
// first sees 2 and returns, so the owner hears of one load, not two.
void FinishLoad(const std::weak_ptr<AdState>& w, uint64_t ticket) {
  const auto s = w.lock();
  if (!s) return;
  Runtime& r = R();
  bool filled = false;
  {
    std::lock_guard lock(r.mutex);
    if (s->phase != Phase::Loading || s->loadTicket != ticket) return;
    // An empty unit fails before the draw, so it uses up no random number, and it is not retried.
    filled = !s->unit.empty() && r.DrawFillLocked();
    s->phase = filled ? Phase::Loaded : Phase::Idle;
    if (filled && s->kind == AdState::Kind::Banner) ++r.counters.bannerLoads;
    if (!filled && !s->unit.empty() && s->kind != AdState::Kind::Interstitial)
      r.AfterLocked(kFirst, kRetrySeconds, [w, ticket] {
        const auto again = w.lock();
        std::lock_guard relock(R().mutex);
        // The retry is given up if the ad was destroyed or the owner asked for a load in the
        // meantime, as both change the phase or the ticket.
        if (again && again->phase == Phase::Idle && again->loadTicket == ticket) StartLoadLocked(again);
      });
  }
  if (filled)
    s->loaded.Raise();
  else
    s->failedToLoad.Raise(s->unit.empty() ? "invalid ad unit" : "no fill");
}

// Loading over a loaded ad puts it back to Loading, so it is not ready, and a banner not visible,
// until the new load arrives. A running show is left alone, because FinishShow needs to find the
// phase Showing.
void StartLoadLocked(const std::shared_ptr<AdState>& s) {
  if (s->phase == Phase::Destroyed || s->phase == Phase::Showing) return;
  s->phase = Phase::Loading;
  const uint64_t ticket = ++s->loadTicket;
  R().AfterLocked(kFirst, R().settings.latency, [w = std::weak_ptr(s), ticket] { FinishLoad(w, ticket); });
}

void StartLoad(const std::shared_ptr<AdState>& s) {
  std::lock_guard lock(R().mutex);
  StartLoadLocked(s);
}

bool IsLoaded(const std::shared_ptr<AdState>& s) {
  std::lock_guard lock(R().mutex);
  return s->phase == Phase::Loaded;
}

// Ends a show of the first SDK, reporting a failure or a reward ahead of closed. The next load
// reports through the same queue, so its result cannot overtake closed.
void FinishShow(const std::weak_ptr<AdState>& w, End how) {
  const auto s = w.lock();
  if (!s) return;
  Runtime& r = R();
  bool reward = false;
  {
    std::lock_guard lock(r.mutex);
    if (s->phase != Phase::Showing) return;
    // Has to come before the reload below, which StartLoadLocked would refuse while the phase is
    // still Showing. An interstitial stays Used until its owner loads it again.
    s->phase = Phase::Used;
    if (s->kind == AdState::Kind::Rewarded) {
      reward = how == End::Completed;
      if (reward) ++r.counters.rewardsEarned;
      StartLoadLocked(s);  // the next video
    }
  }
  if (how == End::Failed) s->failedToShow.Raise("video playback failed");
  if (reward) s->earned.Raise(AdNetwork::kTestReward);
  s->closed.Raise();
}

// Shows a loaded ad if the screen is free of ads from either SDK. Otherwise a rewarded video
// reports that it failed to show, without closed, and an interstitial reports nothing; the phase
// is unchanged, so a loaded ad can be shown later.
void ShowFullscreen(const std::shared_ptr<AdState>& s) {
  Runtime& r = R();
  const bool rewarded = s->kind == AdState::Kind::Rewarded;
  std::lock_guard lock(r.mutex);
  const std::weak_ptr<AdState> w = s;
  if (s->phase != Phase::Loaded || r.fullscreen) {
    if (rewarded) r.AfterLocked(kFirst, 0, [w] {
        if (const auto again = w.lock()) again->failedToShow.Raise("ad not ready");
      });
    return;
  }
  s->phase = Phase::Showing;
  ++(rewarded ? r.counters.rewardedShows : r.counters.interstitialShows);
  // Queued ahead of the end, so opened is reported first even for an ad of length 0.
  r.AfterLocked(kFirst, 0, [w] {
    if (const auto again = w.lock()) again->opened.Raise();
  });
  PutFullscreenLocked(kFirst, rewarded ? FullscreenKind::RewardedVideo : FullscreenKind::Interstitial, s->unit, s.get(),
                      [w](End how) { FinishShow(w, how); });
}

// Can be called repeatedly, as the destructors do after an explicit Destroy. An ad taken off the
// screen this way raises no closed, and its planned end later finds the slot empty.
void DestroyAd(const std::shared_ptr<AdState>& s) {
  {
    std::lock_guard lock(R().mutex);
    s->phase = Phase::Destroyed;
    if (R().fullscreen && R().fullscreen->owner == s.get()) R().fullscreen.reset();
  }
  // Cleared after the mutex is released, since each event has a lock of its own. A report already
  // being raised works on its copy of the handlers and may still call them.
  s->loaded.Clear();
  s->failedToLoad.Clear();
  s->opened.Clear();
  s->earned.Clear();
  s->failedToShow.Clear();
  s->closed.Clear();
}

template <class F>
void ForListeners(F&& call) {
  // The copy lets a listener add or remove listeners during the call and keeps each one alive
  // until it returns. One removed meanwhile may still get this report.
  std::vector<std::shared_ptr<VideoNetwork::Listener>> copy;
  {
    std::lock_guard lock(R().mutex);
    copy = R().video.listeners;
  }
  for (const auto& l : copy) call(*l);
}
}  // namespace

// ---- settings --------------------------------------------------------------

void AdSdk::Configure(Settings settings) { R().Reconfigure(settings); }

AdSdk::Settings AdSdk::CurrentSettings() {
  std::lock_guard lock(R().mutex);
  return R().settings;
}

// A negative count becomes 0, which turns the failure off. The countdown applies to worker starts,
// so it has no effect while the thread setting is Inline.
void AdSdk::FailWorkerStartForTesting(int nth) { g_startsUntilFailure = std::max(0, nth); }

void AdSdk::Advance(double seconds) { R().Advance(seconds); }
double AdSdk::SecondsToNextInlineReport() { return R().UntilNextInline(); }

namespace {
// Accepts text that is a number from end to end, so "1x", an empty value, "inf" and "nan" are
// refused. For fill=2 the error reads: fill must be a number from 0 to 1, got '2'. The output is
// written on success alone.
bool Number(std::string_view key, std::string_view text, double lo, double hi, double& out, std::string& error) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi) {
    char range[64];
    auto* p = std::to_chars(range, range + 30, lo).ptr;
    p = std::copy_n(" to ", 4, p);
    p = std::to_chars(p, range + sizeof range, hi).ptr;
    error = std::string(key) + " must be a number from " + std::string(range, p) + ", got '" + Printable(text) + "'";
    return false;
  }
  out = v;
  return true;
}
}  // namespace

bool AdSdk::ParseSettings(std::string_view text, Settings& settings, std::string& error) {
  constexpr size_t kMaxLength = 256;
  if (text.empty()) {
    error = "empty ad settings (expected key=value pairs separated by commas)";
    return false;
  }
  if (text.size() > kMaxLength) {
    error = "ad settings longer than " + std::to_string(kMaxLength) + " characters";
    return false;
  }
  // Values go into a copy that replaces the caller's settings at the very end, so a fault in a
  // late pair leaves the earlier ones unapplied.
  Settings s = settings;
  std::set<std::string, std::less<>> seen;
  // For "fill=0.5,thread=worker" the first comma is at 8, giving the item "fill=0.5", and the next
  // item starts at 9. A trailing comma leaves an empty item, which is refused for having no equals
  // sign.
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = "expected key=value, got '" + Printable(item) + "'";
      return false;
    }
    const std::string_view key = item.substr(0, eq);
    const std::string_view value = item.substr(eq + 1);
    if (!seen.emplace(key).second) {
      error = std::string(key) + " given twice";
      return false;
    }
    bool ok = true;
    if (key == "fill") {
      ok = Number(key, value, 0, 1, s.fill, error);
    } else if (key == "latency") {
      ok = Number(key, value, 0, kMaxSeconds, s.latency, error);
    } else if (key == "length") {
      ok = Number(key, value, 0.1, kMaxSeconds, s.videoSeconds, error);
    } else if (key == "close") {
      ok = Number(key, value, 0.1, kMaxSeconds, s.interstitialSeconds, error);
    } else if (key == "seed") {
      uint32_t seed = 0;
      // Parsing into an unsigned 32-bit value refuses a minus sign, and 4294967296 is reported as
      // out of range instead of wrapping to 0.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      ok = ec == std::errc() && end == value.data() + value.size() && !value.empty();
      if (ok)
        s.seed = seed;
      else
        error = "seed must be a whole number from 0 to 4294967295, got '" + Printable(value) + "'";
    } else if (key == "thread") {
      ok = value == "worker" || value == "inline";
      if (ok)
        s.thread = value == "worker" ? ReportThread::Worker : ReportThread::Inline;
      else
        error = "thread must be worker or inline, got '" + Printable(value) + "'";
    } else if (key == "video") {
      ok = value == "watch" || value == "close" || value == "fail";
      if (ok)
        s.video = value == "watch" ? VideoAction::Watch : value == "close" ? VideoAction::CloseEarly : VideoAction::Fail;
      else
        error = "video must be watch, close or fail, got '" + Printable(value) + "'";
    } else {
      error = "unknown key '" + std::string(key) + "' (fill, latency, thread, video, length, close, seed)";
      ok = false;
    }
    if (!ok) return false;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  settings = s;
  return true;
}

// ---- what is on screen -------------------------------------------------------

AdSdk::ScreenState AdSdk::Screen() {
  ScreenState out;
  ReadScreen(out);
  return out;
}

// Strings are left as they were when nothing is shown, so readers must check bannerVisible and
// fullscreen before using the unit names.
void AdSdk::ReadScreen(ScreenState& out) {
  Runtime& r = R();
  std::lock_guard lock(r.mutex);
  out.bannerVisible = false;
  std::erase_if(r.banners, [](const auto& w) { return w.expired(); });
  // The first visible banner in order of creation wins; others that are loaded stay undrawn while
  // it is up.
  for (const auto& w : r.banners) {
    const auto b = w.lock();
    if (b && b->phase == Phase::Loaded && !b->hidden) {
      out.bannerVisible = true;
      out.bannerPosition = b->position;
      out.bannerUnit = b->unit;
      break;
    }
  }
  out.fullscreen = FullscreenKind::None;
  out.length = out.secondsLeft = 0;
  out.byVideoNetwork = false;
  if (r.fullscreen) {
    out.fullscreen = r.fullscreen->kind;
    out.fullscreenUnit = r.fullscreen->unit;
    out.length = r.fullscreen->length;
    out.byVideoNetwork = r.fullscreen->owner == nullptr;
    // The clock can pass the planned end before the report that empties the slot has run; the
    // clamp then shows 0 instead of a negative time.
    out.secondsLeft = std::clamp(r.fullscreen->endsAt - r.NowLocked(), 0.0, out.length);
  }
  out.testMode = r.video.testMode;
}

bool AdSdk::FullscreenShown() {
  std::lock_guard lock(R().mutex);
  return R().fullscreen.has_value();
}

void AdSdk::PressClose() {
  Runtime& r = R();
  std::lock_guard lock(r.mutex);
  if (!r.fullscreen) return;
  const uint64_t id = r.fullscreen->id;
  // Goes through the queue of the SDK that owns the ad, so closing is reported on the same thread
  // as its other reports. The ad stays up until that report runs, and the id keeps a late press
  // from closing the ad after it.
  r.AfterLocked(static_cast<Net>(r.fullscreen->net), 0, [id] { EndFullscreen(id, End::ClosedEarly); });
}

AdSdk::Counters AdSdk::Stats() {
  std::lock_guard lock(R().mutex);
  return R().counters;
}

// ---- first SDK ------------------------------------------------------------------

void AdNetwork::Initialize(std::function<void()> onComplete) {
  Runtime& r = R();
  std::lock_guard lock(r.mutex);
  // Loads do not wait for this: StartLoad works whether or not initialisation was asked for.
  r.AfterLocked(kFirst, r.settings.latency, [done = std::move(onComplete)] {
    if (done) done();
  });
}

AdNetwork::Banner::Banner(std::string unitId, BannerSize /*size: one standard size is drawn*/,
                                  AdSdk::BannerPosition position)
    : state_(std::make_shared<AdState>(AdState::Kind::Banner, std::move(unitId))) {
  // Set before the banner joins the list, so ReadScreen cannot see it with the default position.
  state_->position = position;
  std::lock_guard lock(R().mutex);
  R().banners.push_back(state_);
}
AdNetwork::Banner::~Banner() { Destroy(); }
void AdNetwork::Banner::Load(const LoadRequest&) { StartLoad(state_); }
void AdNetwork::Banner::Show() {
  std::lock_guard lock(R().mutex);
  state_->hidden = false;
}
void AdNetwork::Banner::Hide() {
  std::lock_guard lock(R().mutex);
  state_->hidden = true;
}
void AdNetwork::Banner::Destroy() { DestroyAd(state_); }
// The leading :: is needed to reach the helper above; a plain IsLoaded would find this member
// instead.
bool AdNetwork::Banner::IsLoaded() const { return ::IsLoaded(state_); }
AdSdk::Event<>& AdNetwork::Banner::Loaded() { return state_->loaded; }
AdSdk::Event<std::string>& AdNetwork::Banner::LoadFailed() { return state_->failedToLoad; }

AdNetwork::Interstitial::Interstitial(std::string unitId)
    : state_(std::make_shared<AdState>(AdState::Kind::Interstitial, std::move(unitId))) {}
AdNetwork::Interstitial::~Interstitial() { Destroy(); }
void AdNetwork::Interstitial::Load(const LoadRequest&) { StartLoad(state_); }
bool AdNetwork::Interstitial::IsLoaded() const { return ::IsLoaded(state_); }
void AdNetwork::Interstitial::Show() { ShowFullscreen(state_); }
void AdNetwork::Interstitial::Destroy() { DestroyAd(state_); }
AdSdk::Event<>& AdNetwork::Interstitial::Loaded() { return state_->loaded; }
AdSdk::Event<std::string>& AdNetwork::Interstitial::LoadFailed() { return state_->failedToLoad; }
AdSdk::Event<>& AdNetwork::Interstitial::Opened() { return state_->opened; }
AdSdk::Event<>& AdNetwork::Interstitial::Closed() { return state_->closed; }

AdNetwork::RewardedVideo::RewardedVideo(std::string unitId)
    : state_(std::make_shared<AdState>(AdState::Kind::Rewarded, std::move(unitId))) {}
AdNetwork::RewardedVideo::~RewardedVideo() { Destroy(); }
void AdNetwork::RewardedVideo::Load(const LoadRequest&) { StartLoad(state_); }
bool AdNetwork::RewardedVideo::IsLoaded() const { return ::IsLoaded(state_); }
void AdNetwork::RewardedVideo::Show() { ShowFullscreen(state_); }
void AdNetwork::RewardedVideo::Destroy() { DestroyAd(state_); }
AdSdk::Event<>& AdNetwork::RewardedVideo::Loaded() { return state_->loaded; }
AdSdk::Event<std::string>& AdNetwork::RewardedVideo::LoadFailed() { return state_->failedToLoad; }
AdSdk::Event<>& AdNetwork::RewardedVideo::Opened() { return state_->opened; }
AdSdk::Event<AdNetwork::Reward>& AdNetwork::RewardedVideo::RewardEarned() { return state_->earned; }
AdSdk::Event<std::string>& AdNetwork::RewardedVideo::ShowFailed() { return state_->failedToShow; }
AdSdk::Event<>& AdNetwork::RewardedVideo::Closed() { return state_->closed; }

// ---- second SDK -----------------------------------------------------------------

namespace {
void StartPlacementLoadLocked(const std::string& id);

// Settles one placement load as FinishLoad does for an ad, with the ticket discarding overtaken
// reports. Listeners get an error for each attempt without fill, and retries go on until one
// succeeds.
void FinishPlacementLoad(const std::string& id, uint64_t ticket) {
  Runtime& r = R();
  bool filled = false;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.video.placements.find(id);
    if (it == r.video.placements.end() || it->second.phase != Phase::Loading || it->second.ticket != ticket) return;
    filled = r.DrawFillLocked();
    it->second.phase = filled ? Phase::Loaded : Phase::Idle;
    if (!filled)
      r.AfterLocked(kSecond, kRetrySeconds, [id, ticket] {
        std::lock_guard relock(R().mutex);
        auto again = R().video.placements.find(id);
        if (again != R().video.placements.end() && again->second.phase == Phase::Idle && again->second.ticket == ticket)
          StartPlacementLoadLocked(id);
      });
  }
  if (filled)
    ForListeners([&](VideoNetwork::Listener& l) { l.PlacementReady(id); });
  else
    ForListeners([&](VideoNetwork::Listener& l) { l.Error("no fill for placement " + id); });
}

void StartPlacementLoadLocked(const std::string& id) {
  // Creates the entry on the first load. Initialize runs this for the listed placements, so other
  // names are not found and cannot be shown.
  Placement& p = R().video.placements[id];
  p.phase = Phase::Loading;
  const uint64_t ticket = ++p.ticket;
  R().AfterLocked(kSecond, R().settings.latency, [id, ticket] { FinishPlacementLoad(id, ticket); });
}

void FinishVideo(const std::string& id, End how) {
  Runtime& r = R();
  VideoNetwork::ShowResult result = VideoNetwork::ShowResult::Skipped;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.video.placements.find(id);
    if (it == r.video.placements.end() || it->second.phase != Phase::Showing) return;
    // Starting the next load also takes the placement out of Showing, so a second end for the same
    // video would return above. The load reports through this same queue, after Ended.
    StartPlacementLoadLocked(id);  // the next video
    if (how == End::Completed) {
      result = VideoNetwork::ShowResult::Finished;
      ++r.counters.videosFinished;
    } else if (how == End::Failed) {
      result = VideoNetwork::ShowResult::Failed;
    }
  }
  if (how == End::Failed) ForListeners([](VideoNetwork::Listener& l) { l.Error("video playback failed"); });
  ForListeners([&](VideoNetwork::Listener& l) { l.Ended(id, result); });
}
}  // namespace

void VideoNetwork::AddListener(std::shared_ptr<Listener> listener) {
  if (!listener) return;
  std::lock_guard lock(R().mutex);
  R().video.listeners.push_back(std::move(listener));
}

void VideoNetwork::RemoveListener(const std::shared_ptr<Listener>& listener) {
  std::lock_guard lock(R().mutex);
  std::erase(R().video.listeners, listener);
}

// Placements start loading only when initialisation completes, so with a latency of 1 they are
// ready 2 seconds after the call at the earliest. An empty id clears the initializing flag again,
// which lets a later call try once more.
void VideoNetwork::Initialize(const std::string& gameId, bool testMode) {
  Runtime& r = R();
  std::lock_guard lock(r.mutex);
  if (r.video.initialized || r.video.initializing) return;
  r.video.initializing = true;
  r.video.testMode = testMode;
  r.AfterLocked(kSecond, r.settings.latency, [ok = !gameId.empty()] {
    {
      std::lock_guard relock(R().mutex);
      R().video.initializing = false;
      if (ok) {
        R().video.initialized = true;
        for (std::string_view p : kPlacements) StartPlacementLoadLocked(std::string(p));
      }
    }
    if (!ok) ForListeners([](Listener& l) { l.Error("initialization failed: empty game id"); });
  });
}

bool VideoNetwork::IsInitialized() {
  std::lock_guard lock(R().mutex);
  return R().video.initialized;
}

bool VideoNetwork::IsReady(std::string_view placementId) {
  std::lock_guard lock(R().mutex);
  const auto& v = R().video;
  const auto it = v.placements.find(placementId);
  return v.initialized && it != v.placements.end() && it->second.phase == Phase::Loaded;
}

void VideoNetwork::Show(const std::string& placementId) {
  Runtime& r = R();
  std::lock_guard lock(r.mutex);
  auto it = r.video.placements.find(placementId);
  // The slot is shared, so an ad of the first SDK blocks this one too. The refusal is queued
  // instead of reported from inside the call, and the placement keeps its phase.
  if (!r.video.initialized || it == r.video.placements.end() || it->second.phase != Phase::Loaded || r.fullscreen) {
    r.AfterLocked(kSecond, 0, [placementId] {
      ForListeners([&](Listener& l) { l.Error("placement not ready: " + placementId); });
      ForListeners([&](Listener& l) { l.Ended(placementId, ShowResult::Failed); });
    });
    return;
  }
  it->second.phase = Phase::Showing;
  ++r.counters.videoShows;
  // Queued before the slot is filled, so Started is reported ahead of Ended even when the video
  // has length 0.
  r.AfterLocked(kSecond, 0, [placementId] { ForListeners([&](Listener& l) { l.Started(placementId); }); });
  PutFullscreenLocked(kSecond, FullscreenKind::RewardedVideo, placementId, nullptr,
                      [placementId](End how) { FinishVideo(placementId, how); });
}
