// The heads-up band's drawing of the gravity rule and its pairs-left count,
// and the explanation the first level of each rule opens with: once per
// rule, remembered by the store, whatever a damaged stored value says.
#include "ScreensFixture.h"
#include "engine/Prefs.h"
#include "game/board/GravityGuide.h"
#include "game/ui/GravityIntro.h"
#include "game/ui/HudChips.h"

namespace {
using G = GravityDirection;

// Four rows of two tiles hold four a's and four b's, the four pairs the band's count starts from.
// The layout is the same for each rule, so levels differ in gravity alone.
std::shared_ptr<EditableData> LevelWithRule(G g) {
  auto d = LevelFromRows({"######", "#ab..#", "#ba..#", "#ab..#", "#ba..#", "######"});
  d->gravity = g;
  return d;
}

class GravityHudTest : public ScreensTest {
 protected:
  // A rule's place in the list, counted from 1, is the level number to pass to Play.
  void Catalogue(std::vector<G> rules) {
    std::vector<std::shared_ptr<EditableData>> levels;
    for (G g : rules) levels.push_back(LevelWithRule(g));
    Rebuild(std::move(levels));
  }
  void Play(int level) {
    // An explanation left open by the step before is closed first, or the next check of Open could
    // see that one instead of the new level's.
    if (Open(&intro())) intro().OnClickClose();
    game().InitLevel(level, true);
    Tick(0.1f);
  }
  // Looked up at each call, as hud() is, because Rebuild starts the game again and a kept
  // reference could point into the old one.
  GravityIntro& intro() { return *dynamic_cast<GravityIntro*>(ui().gravityIntro); }
  GravityDisplay& hud() { return *Canvas()->Find("BoardScene/GamePlayUI/Gravity")->GetComponent<GravityDisplay>(); }
};

TEST_F(GravityHudTest, TheFirstLevelOfEachRuleExplainsItOnce) {
  Catalogue({G::None, G::Down, G::Down, G::CenterIn, G::Orderable_LeftUp_Right});
  struct Step {
    int level;
    bool restart;  // the game starts again first
    bool opens;
    G rule;
  };
  // Level 3 shares Down with level 2, so it opens nothing. Levels 2 and 4 stay quiet after a
  // restart because the mark is in the store, which outlives the game. Level 1 has no rule to
  // explain.
  const Step steps[] = {{1, false, false, G::None},      {2, false, true, G::Down},
                        {3, false, false, G::Down},      {2, true, false, G::Down},
                        {4, false, true, G::CenterIn},   {5, false, true, G::Orderable_LeftUp_Right},
                        {4, true, false, G::CenterIn}};
  for (const Step& s : steps) {
    SCOPED_TRACE("level " + std::to_string(s.level) + (s.restart ? " after a restart" : ""));
    if (s.restart) Rebuild({LevelWithRule(G::None), LevelWithRule(G::Down), LevelWithRule(G::Down),
                            LevelWithRule(G::CenterIn), LevelWithRule(G::Orderable_LeftUp_Right)});
    Play(s.level);
    EXPECT_EQ(Open(&intro()), s.opens);
    if (s.opens) {
      EXPECT_EQ(TextAt("GravityIntro/Panel/RuleText"), GravityGuideText(s.rule));
      EXPECT_NE(TextAt("GravityIntro/Panel/RuleText"), "");
    }
    // Also checked on the steps where nothing opens, since the mark must survive the restarts.
    // Without a rule there is no mark to expect.
    if (s.rule != G::None) {
      EXPECT_TRUE(GravityIntro::WasShown(s.rule));
    }
  }
  // The exact spelling is pinned because stored marks are found by it: under another key, rules
  // already explained would open again.
  EXPECT_EQ(GravityIntro::KeyFor(G::CenterIn), "gravityIntro13");
}

TEST_F(GravityHudTest, ADamagedStoredValueReadsAsNotExplained) {
  Catalogue({G::Left});
  const std::string key = GravityIntro::KeyFor(G::Left);
  struct Case {
    const char* what;
    std::function<void()> store;
    bool opens;
  };
  // Just the number 1 counts as explained. Text, 7 and -1 are treated like a missing value: the
  // explanation opens once more and the entry is overwritten with 1.
  const Case cases[] = {{"nothing stored", [&] { Prefs::DeleteKey(key); }, true},
                        {"text", [&] { Prefs::SetString(key, "{broken"); }, true},
                        {"a number out of range", [&] { Prefs::SetInt(key, 7); }, true},
                        {"a negative number", [&] { Prefs::SetInt(key, -1); }, true},
                        {"explained", [&] { Prefs::SetInt(key, 1); }, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored before Rebuild, so the game starts with the value already in place, as it would after
    // a damaged save.
    c.store();
    Rebuild({LevelWithRule(G::Left)});
    Play(1);
    EXPECT_EQ(Open(&intro()), c.opens);
    EXPECT_EQ(Prefs::GetInt(key, 0), 1) << "explained from now on";
  }
}

TEST_F(GravityHudTest, TheBandDrawsTheRuleAndCountsThePairsLeft) {
  Catalogue({G::None, G::Up, G::TopCenter_BottomCenter, G::CenterOut, G::Orderable_DownRight_UpLeft});
  // Marked as explained beforehand so that no explanation opens over the board while the band is
  // being read.
  for (G g : {G::Up, G::TopCenter_BottomCenter, G::CenterOut, G::Orderable_DownRight_UpLeft}) {
    Prefs::SetInt(GravityIntro::KeyFor(g), 1);
  }
  struct Case {
    int level;
    std::vector<float> angles;  // of the arrows, in the order of the rule's guide
  };
  // Angles turn counterclockwise from the right: 0 right, 90 up, 180 left, 270 down. Level 5, down
  // and right before up and left, therefore reads 270, 0, 90, 180.
  const Case cases[] = {{1, {}}, {2, {90}}, {3, {270, 90}}, {4, {180, 90, 0, 270}}, {5, {270, 0, 90, 180}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Play(c.level);
    EXPECT_EQ(hud().chip->activeSelf(), !c.angles.empty()) << "shown only under a rule";
    std::vector<float> angles;
    for (size_t i = 0; i < hud().arrows->ChildCount(); ++i) {
      SceneObject* a = hud().arrows->Child(i);
      // Inactive children and those with another name are passed over, which leaves the arrows
      // drawn for this level, in child order.
      if (a->activeSelf() && a->name == hud().arrowTemplate->name) angles.push_back(a->localRotation);
    }
    // Without a rule the whole chip is hidden, so whatever arrows lie inside it do not matter.
    if (!c.angles.empty()) {
      EXPECT_EQ(angles, c.angles);
    }
    EXPECT_EQ(TextAt("BoardScene/GamePlayUI/PairsChip/PairsLeft"), "4");
  }
  // The count follows the board as pairs leave it.
  PlayOneMatch();
  // Still on level 5, the last case above, whose board began with four pairs.
  EXPECT_EQ(TextAt("BoardScene/GamePlayUI/PairsChip/PairsLeft"), "3");
  PlayOneMatch();
  EXPECT_EQ(TextAt("BoardScene/GamePlayUI/PairsChip/PairsLeft"), "2");
}
}  // namespace
