// Every picture and sound the authored game scene names is one the build
// generates (or an emoji id), so nothing is drawn blank or plays silence.
#include <filesystem>
#include <set>

#include "GameSceneFixture.h"
#include "content/PictureTable.h"
#include "engine/Audio.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BackgroundManager.h"

namespace fs = std::filesystem;

namespace {
// Walks an object and its children depth first and gathers the sprite names they hold; the set
// keeps each name once. A component that stores sprite names in fields of its own must be added
// here, or its pictures go unchecked.
void Collect(const SceneObject* o, std::set<std::string>& sprites) {
  if (const Image* img = o->GetComponent<Image>()) sprites.insert(img->sprite);
  // An Image holds one sprite at a time, so both states of a button are taken from the button
  // itself.
  if (const SoundButton* b = o->GetComponent<SoundButton>()) sprites.insert({b->spriteOn, b->spriteOff});
  if (const MusicButton* b = o->GetComponent<MusicButton>()) sprites.insert({b->spriteOn, b->spriteOff});
  if (const BackgroundManager* bg = o->GetComponent<BackgroundManager>())
    sprites.insert(bg->listSprite.begin(), bg->listSprite.end());
  for (size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i), sprites);
}
}  // namespace

TEST_F(GameSceneTest, EverySpriteAndClipOfTheSceneIsGenerated) {
  std::set<std::string> sprites;
  for (size_t i = 0; i < game_->scene->RootCount(); ++i) Collect(game_->scene->Root(i), sprites);
  const fs::path art = PATHPAIR_ART_DIR;
  size_t plain = 0;
  for (const std::string& s : sprites) {
    if (s.empty()) continue;  // draws nothing on purpose
    // rfind from position 0 can only match at the start, so this tests for the prefix.
    if (s.rfind("emoji:", 0) == 0) {
      EXPECT_TRUE(EmojiCodePoints(s)) << s;
      continue;
    }
    ++plain;
    EXPECT_TRUE(fs::exists(art / "sprites" / (s + ".png"))) << "no generated sprite " << s;
  }
  // Without this bound a walk that found nothing would pass, as the loop would have nothing to
  // check.
  EXPECT_GT(plain, 20u) << "the walk found the scene's images";

  AudioManager* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(audio->musicPlayer, nullptr);
  // The clips are listed by hand, so a new one must be added here to be checked.
  for (const std::string* clip : {&audio->clickButton, &audio->soundConnectFail, &audio->soundConnectCorrect,
                                  &audio->soundCreateFairy, &audio->soundWin, &audio->soundFail, &audio->musicPlayer->clip})
    EXPECT_TRUE(fs::exists(art / "sounds" / (*clip + ".wav"))) << "no generated sound '" << *clip << "'";
}
