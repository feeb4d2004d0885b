// The level selection over a long catalogue: chapters with their own
// headers and stars, the list opening on the current level, the star total,
// and a press on a locked level that shakes it and says what opens it.
#include <algorithm>

#include "ScreensFixture.h"
#include "game/ui/HomeScreen.h"

namespace {
// Drives the level list the way a player reaches it and judges the layout by rectangles in world
// space. Catalogue rebuilds the scene, stores the finished levels and the current one, then opens
// the list from home, so each case starts from known progress. The tests compare button, header
// and viewport boxes, read the header texts, and watch the canvas group alpha while the list
// scrolls. The last one presses a button's handler directly and follows it frame by frame.
class LevelSelectChaptersTest : public ScreensTest {
 protected:
  SelectLevelScreen& selection() { return *game_->screens.selectLevel; }
  // A catalogue of n levels; the player is on `current` with `stars` on each level behind it.
  void Catalogue(int n, int current, int stars) {
    // Rebuild destroys the old scene, so a reference taken from selection() or levels() before
    // this call must not be used after it. The progress below has to be written to the new scene's
    // manager.
    Rebuild(Levels(n));
    for (int lv = 1; lv < current; ++lv) {
      FinishLevelData record(lv, 40 + lv, stars);
      levels().SaveLevelFinishedData(lv, record);
    }
    levels().SaveCurrentLevel(current);
    Tap("HomeScreen/LevelsButton");
    // The list builds its buttons in its first frame, so nothing can be measured before this tick.
    Tick(0.1f);
  }
  // World rectangles, y up.
  struct Box {
    float x0, y0, x1, y1;
  };
  // Takes position as the centre of the object and applies the whole parent scale: a width of 100
  // at scale 0.5 reaches 25 to each side. Rotation is not considered.
  static Box WorldBox(const SceneObject* o) {
    const Vector3 p = o->position(), s = o->lossyScale();
    const float hw = o->size.x * s.x / 2, hh = o->size.y * s.y / 2;
    return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
  }
  SceneObject* Header(size_t k) { return selection().listChapter.at(k); }
  std::string HeaderText(size_t k, const char* child) {
    return Header(k)->Find(child)->GetComponent<Text>()->text;
  }
};

TEST_F(LevelSelectChaptersTest, ChaptersHeadTheirLevelsAndCountTheirStars) {
  struct Case {
    int levels, current, stars;
  };
  // The shipped catalogue's size and a long one.
  for (const Case c : {Case{45, 30, 2}, Case{200, 151, 3}}) {
    SCOPED_TRACE(std::to_string(c.levels) + " levels");
    Catalogue(c.levels, c.current, c.stars);
    SelectLevelScreen& sel = selection();
    const int size = sel.chapterSize;
    // Rounds up so that a part-filled last chapter counts: if chapterSize were 20, 45 levels would
    // give (45 + 19) / 20 = 3.
    const size_t chapters = static_cast<size_t>((c.levels + size - 1) / size);
    size_t shown = 0;
    // Counts active headers instead of taking the list's length, so a hidden header does not count
    // as a chapter.
    for (SceneObject* h : sel.listChapter) shown += h->activeSelf();
    ASSERT_EQ(shown, chapters);
    for (size_t k = 0; k < chapters; ++k) {
      const int first = static_cast<int>(k) * size + 1, last = std::min(c.levels, first + size - 1);
      EXPECT_EQ(HeaderText(k, "Title"), "Chapter " + std::to_string(k + 1));
      EXPECT_EQ(HeaderText(k, "Range"), "Levels " + std::to_string(first) + "-" + std::to_string(last));
      // Stars earned on the levels behind the current one, of three a level.
      const int earned = c.stars * std::max(0, std::min(last, c.current - 1) - first + 1);
      EXPECT_EQ(HeaderText(k, "Stars"), std::to_string(earned) + "/" + std::to_string(3 * (last - first + 1)));
      // Every level of the chapter lies below its header, above the next one.
      const Box header = WorldBox(Header(k)->Find("Band"));
      for (int lv = first; lv <= last; ++lv) {
        const Box item = WorldBox(sel.listLevelItem.at(static_cast<size_t>(lv - 1))->sceneObject());
        // With y up, an item's top edge must not pass the band's bottom edge; half a unit is
        // allowed.
        EXPECT_LE(item.y1, header.y0 + 0.5f) << "level " << lv;
        if (k + 1 < chapters) {
          EXPECT_GE(item.y0, WorldBox(Header(k + 1)->Find("Band")).y1) << "level " << lv;
        }
      }
    }
    EXPECT_EQ(TextAt("SelectLevelScreen/StarTotal"),
              std::to_string(c.stars * (c.current - 1)) + "/" + std::to_string(3 * c.levels));
    Tap("SelectLevelScreen/BackButton");
  }
}

TEST_F(LevelSelectChaptersTest, OpensWithTheCurrentLevelInView) {
  struct Case {
    int levels, current;
  };
  for (const Case c : {Case{45, 1}, Case{45, 23}, Case{45, 45}, Case{200, 97}, Case{200, 188}, Case{200, 200}}) {
    SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.levels));
    Catalogue(c.levels, c.current, 1);
    const Box view = WorldBox(selection().scroll->sceneObject());
    const Box item = WorldBox(selection().listLevelItem.at(static_cast<size_t>(c.current - 1))->sceneObject());
    // Both edges are checked, so a current level cut off by the viewport's border fails.
    EXPECT_GE(item.y0, view.y0);
    EXPECT_LE(item.y1, view.y1);
    Tap("SelectLevelScreen/BackButton");
  }
}

TEST_F(LevelSelectChaptersTest, WhileItScrollsEveryButtonInViewIsDrawnAndFarOnesAreNot) {
  Catalogue(200, 120, 2);
  ScrollView* scroll = selection().scroll;
  const Box view = WorldBox(scroll->sceneObject());
  const float row = selection().cellSize.y;
  for (float to = 0; to <= scroll->MaxOffset() + 1; to += 137) {
    scroll->ScrollTo(to);
    Tick(1.0f / 60);
    SCOPED_TRACE("scrolled to " + std::to_string(scroll->offset()));
    for (size_t i = 0; i < selection().listLevelItem.size(); ++i) {
      LevelItem* item = selection().listLevelItem[i];
      const Box b = WorldBox(item->sceneObject());
      const bool seen = b.y1 > view.y0 && b.y0 < view.y1;
      // Buttons outside the view but within two rows of it are neither seen nor far, and may have
      // either alpha. With rows of 100 and a view ending at 1000, a button starting at 1150 is
      // free, one starting at 1201 must be invisible.
      const bool far = b.y0 > view.y1 + 2 * row || b.y1 < view.y0 - 2 * row;
      const float alpha = item->group->alpha;
      if (seen) {
        EXPECT_GT(alpha, 0.0f) << "level " << i + 1 << " is in view";
      }
      if (far) {
        EXPECT_EQ(alpha, 0.0f) << "level " << i + 1 << " is far from the view";
      }
    }
  }
}

TEST_F(LevelSelectChaptersTest, ALockedLevelShakesAndSaysWhichLevelOpensIt) {
  Catalogue(45, 7, 2);
  LevelItem* locked = selection().listLevelItem.at(11);  // level 12
  const float rest = locked->sceneObject()->localPosition.x;
  SceneObject* message = selection().lockedMessage;
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->activeSelf());

  locked->OnClick();
  EXPECT_FALSE(game().IsInGamePlay) << "a locked level does not start";
  EXPECT_TRUE(Open(ui().selectLevelScreen));
  EXPECT_TRUE(message->activeInHierarchy());
  EXPECT_EQ(selection().lockedText->text, "Finish level 11 to open level 12");
  // Keeps the largest offset over 12 frames, about 0.2 s, because a single sample could catch the
  // button as it crosses its resting place.
  float furthest = 0;
  for (int f = 0; f < 12; ++f) {
    Tick(1.0f / 60);
    furthest = std::max(furthest, std::fabs(locked->sceneObject()->localPosition.x - rest));
  }
  EXPECT_GT(furthest, 4.0f) << "it shakes";
  // Comes on top of the 0.2 s already ticked, so the message's full time has passed by the checks
  // below.
  Tick(selection().messageTime);
  EXPECT_FLOAT_EQ(locked->sceneObject()->localPosition.x, rest) << "and comes to rest where it was";
  EXPECT_FALSE(message->activeSelf()) << "the message goes after a moment";

  // An open level still starts.
  selection().listLevelItem.at(6)->OnClick();
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(game().PlayingLevel, 7);
}
}  // namespace
