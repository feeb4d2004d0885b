/*
 * Builds the popup that explains a gravity rule: its arrows, an example board before and after one
 * slide, a text and a closing button. The two boards start out empty; the intro component is
 * handed their containers, the example rows, template objects and a slide function to work with.
 * That function plays the rows on a temporary headless board, so the result follows the game's own
 * movement code. The finished popup is also registered with the screen manager.
 */
#include "content/GravityIntroScene.h"

#include "content/HeadlessBoard.h"
#include "content/UiKit.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/ui/GravityIntro.h"
#include "game/ui/HudChips.h"
#include "game/ui/UiManager.h"

using namespace ui;

namespace {
// The example board runs the rule's real slide, headless.
std::vector<std::string> SlideOnce(GravityDirection g, const std::vector<std::string>& rows) {
  HeadlessBoard board(MapFromRows(rows, g));
  GameGridManager& grid = board.grid();
  const RoutineHandle step = grid.StartRoutine(grid.OnMoveMap());
  // Nothing else advances this scene, so the routine is ticked by hand, a sixtieth of a second at
  // a time. The cap of 600 ticks is ten simulated seconds; a slide still running then is cut off
  // and the rows are read as they stand.
  for (int f = 0; f < 600 && !step->finished; ++f) board.scene().Tick(1.0f / 60);
  return RowsFromBoard(grid);
}

// A board of the example: its well, filled by the intro when it opens.
SceneObject* ExampleBoard(Scene& s, SceneObject* panel, const char* name, Vector3 pos, float side,
                          const char* caption) {
  SceneObject* well = Img(s, name, panel, "panel_dark", pos, {side, side}, 30)->sceneObject();
  // Insetting by 15 on each side turns a well of 376 into an area of 346, which holds five cells
  // of 68 (340). The caller gets this area, not the well.
  SceneObject* cells = Obj(s, "Cells", well, {}, {side - 30, side - 30});
  Label(s, "Caption", well, caption, {0, -side / 2 - 40, 0}, {300, 60},
        {40, kInkSoft, Text::Font::Rounded, Text::Align::Center, false});
  return cells;
}
}  // namespace

GravityIntro* BuildGravityIntro(Scene& s, SceneObject* canvas, UiManager* ui, SceneObject* templates) {
  GravityIntro* intro = ScreenObject(s, "GravityIntro", canvas)->AddComponent<GravityIntro>();
  PopupFrame f = MakePopupFrame(s, intro->sceneObject(), {960, 1300}, "Tiles on the move!");
  SceneObject* p = f.panel;

  // The rule's arrows, as the heads-up band shows them, larger.
  SceneObject* chip = Img(s, "Rule", p, "panel_dark", {0, 385, 0}, {340, 170}, 36)->sceneObject();
  GravityDisplay* drawing = chip->AddComponent<GravityDisplay>();
  drawing->side = 140;
  drawing->rowWidth = 290;
  Image* little = Img(s, "Board", chip, "white", {}, {140, 140});
  little->color = Color{1, 1, 1, 0.16f};
  drawing->board = little->sceneObject();
  drawing->arrows = Obj(s, "Arrows", chip, {}, {340, 170});
  Image* arrow = Img(s, "IntroArrow", templates, "arrow", {}, {60, 60});
  arrow->color = Color{1.0f, 0.89f, 0.48f, 1};
  drawing->arrowTemplate = arrow->sceneObject();
  Image* line = Img(s, "IntroLine", templates, "white", {}, {4, 120});
  line->color = Color{1, 1, 1, 0.55f};
  drawing->lineTemplate = line->sceneObject();
  intro->drawing = drawing;

  // Before and after one slide.
  constexpr float kCell = 68, kBoard = 5 * kCell + 36;
  intro->cell = kCell;
  // Each board is 5 * 68 + 36 = 376 wide, so centres at -235 and 235 leave 94 units between them,
  // room for the 76-unit arrow.
  intro->before = ExampleBoard(s, p, "Before", {-235, 25, 0}, kBoard, "After a match");
  intro->after = ExampleBoard(s, p, "After", {235, 25, 0}, kBoard, "The tiles slide");
  Img(s, "Then", p, "arrow", {0, 25, 0}, {76, 76})->color = Color{0.95f, 0.55f, 0.24f, 1};
  // The letters a to p become picture numbers 0 to 15, matching the sixteen entries of the picture
  // list, whose second half repeats the first.
  intro->exampleRows = {"#######", "#ab_cd#", "#e_f_g#", "#_h_i_#", "#j_k_l#", "#mn_op#", "#######"};
  intro->pictures = {"emoji:1F352", "emoji:1F34B", "emoji:1F347", "emoji:1F41F", "emoji:1F422", "emoji:1F98B",
                     "emoji:1F344", "emoji:1F33B", "emoji:1F352", "emoji:1F34B", "emoji:1F347", "emoji:1F41F",
                     "emoji:1F422", "emoji:1F98B", "emoji:1F344", "emoji:1F33B"};
  intro->slide = SlideOnce;
  SceneObject* tile = Img(s, "ExampleTile", templates, "tile_frame", {}, {kCell - 6, kCell - 6})->sceneObject();
  Img(s, "Picture", tile, "", {0, 2, 0}, {(kCell - 6) * 0.8f, (kCell - 6) * 0.8f})->preserveAspect = true;
  intro->tileTemplate = tile;
  Image* gap = Img(s, "ExampleGap", templates, "white", {}, {kCell - 14, kCell - 14});
  gap->color = Color{1, 1, 1, 0.12f};
  intro->gapTemplate = gap->sceneObject();

  intro->textRule = Label(s, "RuleText", p, "", {0, -345, 0}, {840, 170}, {44, kInk, Text::Font::Sans, Text::Align::Center, true});
  TextButton(s, "CloseButton", p, "btn_primary", "Got it!", {0, -545, 0}, {440, 150}, 60)
      ->Bind(intro, &GravityIntro::OnClickClose);
  ui->gravityIntro = intro;
  return intro;
}
