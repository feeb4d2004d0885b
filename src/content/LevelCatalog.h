#pragma once
// The authored level catalogue: assets/levels/index.json lists the level
// files in play order, each file one EditableData in its own JSON field
// names. Level files come from outside the program, so nothing here trusts
// them: the loader skips a bad file with one log line, and the checker names
// every fault it finds (file and field) for the level designer.
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/board/LevelData.h"
#include "game/board/SpriteManager.h"

// $PATHPAIR_ASSETS when set and not empty, else the build's asset directory.
std::string AssetDir();
// index.json of the catalogue under AssetDir().
std::string DefaultLevelIndexPath();

// The levels named by the index, one place per entry, in its order. A level
// file that cannot be read, is not JSON, has a member of the wrong type or
// has any fault of ValidateLevel keeps its place as nullptr (an unavailable
// level, so later levels keep their numbers) with one error log line naming
// it and its number; so does an entry that names no usable file. An index
// that cannot be used gives one error log line and an empty catalogue.
std::vector<std::shared_ptr<EditableData>> LoadLevelCatalog(const std::string& indexPath);
// The two halves of LoadLevelCatalog, for reading the files later: the index
// (its faults logged; false, with one line, when it cannot be used), then the
// level files it names.
bool ReadLevelIndexLogged(const std::string& indexPath, std::vector<std::string>& names);
std::vector<std::shared_ptr<EditableData>> LoadLevelFiles(const std::string& indexPath,
                                                          const std::vector<std::string>& names);

// Faults of a level record as "field: what is wrong"; empty when sound.
std::vector<std::string> ValidateLevel(const EditableData& level);

// Reads one level file. Every fault found (unreadable, not JSON, members of
// the wrong type or unknown, ValidateLevel) is appended to `faults` as
// "field: what is wrong". Returns the level when it could be read at all,
// also when it has faults; nullptr otherwise.
std::shared_ptr<EditableData> ReadLevelFile(const std::string& path, std::vector<std::string>& faults);

// The file names an index lists, in order; faults of the index itself are
// appended to `faults` as "what is wrong" (an entry that is not usable is an
// empty name, keeping its place). Returns false when the index cannot be used
// at all.
bool ReadLevelIndex(const std::string& path, std::vector<std::string>& names, std::vector<std::string>& faults);
// A name of the index as a path: relative names are taken from the index's directory.
std::string LevelPathInIndex(const std::string& indexPath, const std::string& name);

// Every fault of a level file, an index (with every level it lists), or a
// directory holding an index.json, as lines "FILE: field: what is wrong".
// `levelFiles` counts the level files looked at. With `pictures`, each level
// is also checked against that picture table (CheckLevelPictures).
std::vector<std::string> CheckLevelPath(const std::string& path, int& levelFiles,
                                        const NodeRender* pictures = nullptr);
