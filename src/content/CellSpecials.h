#pragma once
// The authored pieces of the specials, for cells built without them: the
// bomb marker with its clock and label, the hammer mark, and the striking
// hammer with its strike and hit effect. Both marks sit inside the tile's
// content group, so they vanish with the tile; the bomb's clock sits on its
// marker, so a hidden marker (or tile) never counts down.
class Node;
class Scene;
class SceneObject;
class HeadlessBoard;

// An inactive hammer template under `parent`.
SceneObject* BuildHammerTemplate(Scene& scene, SceneObject* parent);
// Gives the cell a content group (when it has none), a hidden bomb marker, a
// hidden hammer mark and the hammer template.
void AddCellSpecials(Scene& scene, Node* node, SceneObject* hammerTemplate);
// Every cell of the board; returns the hammer template it made.
SceneObject* AddBoardSpecials(HeadlessBoard& board);
