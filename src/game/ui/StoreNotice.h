#pragma once
// Tells the player, on screen and once for each kind of problem, when the
// saved progress cannot be kept, and why (another game has it, it is
// read-only, a newer version made it, the disk is full, ...). A level in
// play is paused first, so its clock does not run under the message.
#include <string>

#include "engine/Component.h"
#include "engine/Prefs.h"

class StoreNotice : public Component {
 public:
  PP_COMPONENT(StoreNotice)

  struct Message {
    std::string title;
    std::string text;
  };
  // What the player reads for a problem (empty for None).
  static Message For(StoreProblem problem);

  void onFrame(float dt) override;
  // Due only while a problem waits to be told: an idle game sleeps.
  double SecondsToNextFrame(float pixelsPerUnit) const override;

 private:
  // The problem to tell now, or None.
  StoreProblem Untold() const;
  // Whether a message can go up now.
  static bool CanTell();

  unsigned shown_ = 0;  // one bit per StoreProblem already told
};
