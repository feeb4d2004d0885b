#pragma once
// The tile picture table, authored in assets/pictures.json as the picture
// table's own record: {"listRenderData": [{"Name": "Cherries",
// "listSprite": ["emoji:1F352"]}, ...]}. An entry's position is the tile
// value that shows it, so a bad entry keeps its place (as a blank picture
// named after its index) rather than shifting every picture after it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EmojiId.h"
#include "game/board/LevelData.h"
#include "game/board/SpriteManager.h"

// Bounds on the file: anything larger is not a picture table.
constexpr size_t kMaxPictureFileBytes = 256 * 1024;
constexpr size_t kMaxPictures = 256;
constexpr size_t kMaxPictureNameBytes = 40;
constexpr size_t kMaxPictureSprites = 2;
constexpr size_t kMaxSpriteIdBytes = 64;

// assets/pictures.json under AssetDir().
std::string DefaultPictureTablePath();

// Reads the table. Every fault is appended to `faults` as "field: what is
// wrong" (the file unreadable, too large, not JSON, an entry with a missing,
// empty or overlong name, a bad sprite id, a name given twice). Entries with
// faults are kept as placeholders: Name "Picture N", one empty sprite.
NodeRender ReadPictureTable(const std::string& path, std::vector<std::string>& faults);

// ReadPictureTable with each fault as one error log line naming the file.
NodeRender LoadPictureTable(const std::string& path);

// Faults of the pictures one level deals from `table`, as "field: what is
// wrong": themes the table lacks or too few pictures in them, a picture the
// table lacks, two twins (twinGroups) among the pictures dealt.
std::vector<std::string> CheckLevelPictures(const NodeRender& table, const EditableData& level);

// Faults of the table file as "FILE: field: what is wrong"; also a fault when
// it holds fewer than `needed` usable pictures (the most any level deals).
std::vector<std::string> CheckPictureTable(const std::string& path, int needed);
