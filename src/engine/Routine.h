#pragma once
// Routines: C++20 coroutines owned by a component. A routine runs at once up
// to its first wait, and dies with its component.
//
//   Routine GameGridManager::CheckMove() {
//     co_await WaitSeconds(0.2f);   // 0 seconds = the next frame
//     co_await NextFrame();
//     co_await EndOfFrame();
//     co_await StartRoutine(Other());  // until that routine has finished
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

class Component;
struct RoutineRecord;
using RoutineHandle = std::shared_ptr<RoutineRecord>;

struct RoutineWait {
  enum class Kind { None, Seconds, Frame, EndOfFrame, Routine };
  Kind kind = Kind::None;
  double until = 0;        // scene time for Seconds
  uint64_t frame = 0;      // frame in which the wait began
  RoutineHandle awaited;   // for Routine
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// What the scene keeps of a started routine.
struct RoutineRecord {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::weak_ptr<void> ownerAlive;
  bool finished = false;
  bool running = false;

  ~RoutineRecord();
  bool OwnerAlive() const;
};

struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await on a started routine waits until it has finished (at once when
// it already has, or when it is empty).
struct RoutineAwaiter {
  RoutineHandle awaited;
  bool await_ready() const noexcept { return !awaited || awaited->finished; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle h) { return RoutineAwaiter{std::move(h)}; }
