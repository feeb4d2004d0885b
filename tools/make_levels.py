#!/usr/bin/env python3
"""Writes the level catalogue: assets/levels/index.json and one level file each.

Run from anywhere: python3 tools/make_levels.py [--out DIR] [--report] [--ease]
                   [--measured FILE] [--ease-file FILE] [--pictures FILE]

The curve is described by CURVE below and turned into 200 levels by
curve_rows(): board sizes and shapes, picture kinds, gravity rules, blocks,
hammers and bombs per level. Clocks, bomb clocks and star thresholds come
from how the two models of a person (pathpair-tool play --player casual|good)
play each level with its clocks lifted, stored in tools/curve_measured.json
by `pathpair-tool curve --json` (scripts/measure_curve.sh runs it over the
whole catalogue; the file holds 80 plays a level and model, two rounds of 40
on different seeds merged by tools/merge_plays.py):

* clock: the smallest multiple of 5 seconds within which the casual model
  clears the level, bombs included, in the level's target share of its
  plays plus SHARE_MARGIN (TARGETS below: 0.98 on the first 20 levels, then
  from 0.9 down to 0.8, 0.75 on a challenge level), with a margin of MARGIN
  on the time; never above the ceiling (CLOCK_CEILING, CHALLENGE_CEILING).
  A level whose plays need more is eased (--ease, tools/curve_ease.json),
  measured again and eased again while it needs more.
* bomb clocks: the casual model's time to reach each bomb (the k-th bomb it
  matched against the k-th shortest clock) in BOMB_SHARE of its plays, and
  the good model's in every play; never less than BOMB_FLOOR. The clock also
  lets the good model clear in every measured play, GOOD_MARGIN to spare.
* stars: a match scores the cells of its path. One star at the casual
  model's 10th percentile score, two at its median; three at a score that at
  least half the good model's plays reach and that leaves the casual model
  furthest behind, so three stars ask for the good model's play (it judges
  every twin it finds and takes the longest path).

A level without a measurement (a new or changed board) gets provisional
clocks from its number of pairs, and the report says so: measure and run
again. Output is deterministic: the same description and measurements always
give the same files.
"""
import argparse
import json
import math
import os
import sys

BORDER, EMPTY, NORMAL, BLOCK = 0, 1, 2, 3
NO_TILE, BLOCK_TYPE = -1, 999

LEVEL_COUNT = 200
CHALLENGE_EVERY = 10   # every tenth level carries the challenge flag: a spike on purpose
MARGIN = 1.04          # on top of the measured clock
GOOD_MARGIN = 1.25     # on top of the good model's slowest measured play
SHARE_MARGIN = 0.05    # the casual share is met with this much to spare on the calibration plays
# No level asks a player for longer than this: a level whose casual plays
# need more is made easier (EASE below), never given a longer clock.
CLOCK_CEILING = 420      # seconds, an ordinary level
CHALLENGE_CEILING = 540  # seconds, a challenge level
BOMB_SHARE = 0.97
THREE_GOOD_SHARE = 0.5  # three stars: a score at least this share of the good model's plays reach
CLOCK_FLOOR_BASE, CLOCK_FLOOR_PER_PAIR = 15, 2.0  # seconds: never less, whatever the models do
BOMB_FLOOR = 30        # seconds: a bomb is never due sooner, however near its twin
GRAVITY_COUNT = 39
LIFTED_SECONDS = 36000  # what pathpair-tool curve writes for a play that never cleared

# The order in which the gravity rules come in: the simple shifts first,
# then the split ones, then the ordered ones by the number of their passes.
# Each one's first level is a small board of its own (INTRO_FIRST, then one
# every INTRO_EVERY levels).
GRAVITY_ORDER = [2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                 15, 18, 21, 24, 27, 30, 33, 36,
                 16, 19, 22, 25, 28, 31, 34, 37,
                 17, 20, 23, 26, 29, 32, 35, 38]
INTRO_FIRST, INTRO_EVERY = 4, 5

# The boards, smallest first: interior columns x rows (portrait, at most
# 10 x 16, which a phone screen holds).
SIZES = [(4, 4), (4, 5), (4, 6), (5, 6), (6, 6), (5, 7), (6, 7), (6, 8), (7, 8), (6, 9), (7, 9),
         (7, 10), (8, 10), (8, 11), (9, 11), (8, 12), (9, 12), (9, 13), (10, 13), (9, 14), (10, 14),
         (10, 15), (10, 16)]

# Shapes in turn; the ones with blocks only from BLOCKS_FROM on.
PLAIN_SHAPES = ["full", "corners", "window", "cross", "stripes", "diamond", "hourglass", "islands"]
BLOCK_SHAPES = ["pillars", "checker", "frame"]
BLOCKS_FROM = 10
HAMMERS_FROM = 8
BOMBS_FROM = 15


def target_share(level):
    """The share of its plays in which the casual model clears the level."""
    if level % CHALLENGE_EVERY == 0 and level > 20:
        return 0.75
    if level <= 20:
        return 0.98
    return 0.9 - 0.1 * (level - 21) / (LEVEL_COUNT - 21)


def clock_ceiling(level):
    return CHALLENGE_CEILING if level % CHALLENGE_EVERY == 0 else CLOCK_CEILING


# Easing: levels whose casual plays needed a clock above the ceiling, with
# the number of steps each was made easier (tools/curve_ease.json, written by
# --ease from the measurements). A step takes 15 % off the board's tile count
# and one picture kind; from the second step one bomb less; from the third the
# level keeps no gravity rule (the rules that scatter the board are what
# makes the slowest plays slow). A rule's own first level is never eased.
EASE_TILES = 0.85


def load_ease(path):
    if not path or not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return {int(k): int(v) for k, v in json.load(f).items()}


def tile_count(iw, ih, shape):
    kinds = build_kinds(iw, ih, shape)
    return sum(k == NORMAL for col in kinds for k in col)


def intro_levels():
    return {INTRO_FIRST + INTRO_EVERY * k: g for k, g in enumerate(GRAVITY_ORDER)}


def curve_rows(ease=None):
    """(interior columns, interior rows, shape, pictures, gravity, hammers, bombs) per level."""
    ease = ease or {}
    intros = intro_levels()
    known = [0]
    rows = []
    plain = blocky = 0
    for level in range(1, LEVEL_COUNT + 1):
        p = (level - 1) / (LEVEL_COUNT - 1)
        challenge = level % CHALLENGE_EVERY == 0
        if level in intros:
            # A new rule on a small, plain board of its own.
            g = intros[level]
            known.append(g)
            size = SIZES[min(3 + level // 25, 8)]
            pictures = min(5 + level // 30, 9)
            rows.append((size[0], size[1], "full", pictures, g, 0, 0))
            continue
        if level >= BLOCKS_FROM and level % 3 == 1:
            shape = BLOCK_SHAPES[blocky % len(BLOCK_SHAPES)]
            blocky += 1
        else:
            shape = PLAIN_SHAPES[plain % len(PLAIN_SHAPES)] if level > 2 else "full"
            plain += 1
        # Size: the tile count climbs to the largest board by level 110, in a
        # saw-tooth of ten levels (a smaller breather after each challenge);
        # the board is the one whose shape holds the nearest count.
        tooth = ((level - 1) % CHALLENGE_EVERY) / (CHALLENGE_EVERY - 1)
        steps = ease.get(level, 0)
        target = (16 + 134 * min(1.0, ((level - 1) / 110) ** 0.8)) * (0.8 + 0.2 * tooth) * (1.15 if challenge else 1)
        target *= EASE_TILES ** steps
        size = min(SIZES, key=lambda wh: (abs(tile_count(wh[0], wh[1], shape) - target), wh[0] * wh[1]))
        pictures = max(4, int(round(4 + 14 * p ** 0.85)) + (2 if challenge else 0) - steps)
        # Gravity: the newest rule on the two levels after its own, else the
        # known rules in turn; the first levels and every seventh none.
        if len(known) == 1 or level % 7 == 0:
            g = 0
        else:
            newest = known[-1]
            since = level - max(k for k, v in intros.items() if v == newest)
            g = newest if since <= 2 else known[1 + (level * 7919) % (len(known) - 1)]
        hammers = 0 if level < HAMMERS_FROM else min(3, (level // 5) % 3 + level // 70)
        bombs = 0
        if level == BOMBS_FROM:
            bombs = 1
        elif level > BOMBS_FROM:
            bombs = [0, 1, 0, 2, 1, 0, 1, 2][level % 8] + (1 if level > 120 and level % 2 else 0)
            bombs = min(3, bombs + (1 if challenge else 0))
        if steps >= 2:
            bombs = max(0, bombs - 1)
        if steps >= 3:
            g = 0
        rows.append((size[0], size[1], shape, pictures, g, hammers, bombs))
    return rows


# ---------------------------------------------------------------- shapes
# A shape maps an interior cell (x, y), 0-based from the lower left of the
# interior, to its kind. They are mirror-symmetric, so the NORMAL count is
# mostly even on its own; fix_parity handles the rest.

def shape_full(x, y, w, h):
    return NORMAL


def shape_corners(x, y, w, h):
    k = max(1, min(w, h) // 4)
    dx = min(x, w - 1 - x)
    dy = min(y, h - 1 - y)
    return EMPTY if dx + dy < k else NORMAL


def shape_window(x, y, w, h):
    cw, ch = max(1, w // 3), max(1, h // 3)
    x0, y0 = (w - cw) // 2, (h - ch) // 2
    return EMPTY if x0 <= x < x0 + cw and y0 <= y < y0 + ch else NORMAL


def shape_cross(x, y, w, h):
    midx = {w // 2} if w % 2 else {w // 2 - 1, w // 2}
    midy = {h // 2} if h % 2 else {h // 2 - 1, h // 2}
    return EMPTY if x in midx or y in midy else NORMAL


def shape_stripes(x, y, w, h):
    # Empty lanes every third column, which open paths through the middle.
    return EMPTY if x % 3 == 1 and 0 < y < h - 1 else NORMAL


def shape_pillars(x, y, w, h):
    # Single blocks on a sparse lattice: never two side by side, so no cell
    # is ever walled in by blocks.
    return BLOCK if x % 3 == 1 and y % 3 == 1 and x < w - 1 and y < h - 1 else NORMAL


def shape_diamond(x, y, w, h):
    cx, cy = (w - 1) / 2, (h - 1) / 2
    return EMPTY if abs(x - cx) / (w / 2) + abs(y - cy) / (h / 2) > 1.15 else NORMAL


def shape_hourglass(x, y, w, h):
    cy = (h - 1) / 2
    waist = abs(y - cy) / (h / 2)  # 0 in the middle row, 1 at the ends
    side = min(x, w - 1 - x)
    return EMPTY if side < (1 - waist) * (w / 3) - 0.5 else NORMAL


def shape_islands(x, y, w, h):
    # Empty channels split the board into islands of tiles.
    return EMPTY if (x % 4 == 3 and x < w - 1) or (y % 5 == 4 and y < h - 1) else NORMAL


def shape_checker(x, y, w, h):
    # Diagonal block lines: a cell never has more than two block neighbours.
    return BLOCK if (x + 2 * y) % 7 == 3 else NORMAL


def shape_frame(x, y, w, h):
    # A broken inner frame of blocks around an empty core.
    side = min(x, y, w - 1 - x, h - 1 - y)
    if side == 2:
        return BLOCK if (x + y) % 3 == 0 else NORMAL
    if side >= 4:
        return EMPTY
    return NORMAL


SHAPES = {
    "full": shape_full, "corners": shape_corners, "window": shape_window, "cross": shape_cross,
    "stripes": shape_stripes, "pillars": shape_pillars, "diamond": shape_diamond,
    "hourglass": shape_hourglass, "islands": shape_islands, "checker": shape_checker, "frame": shape_frame,
}


def build_kinds(iw, ih, shape):
    """kinds[c][r] over the whole grid, ring included."""
    width, height = iw + 2, ih + 2
    kinds = [[BORDER] * height for _ in range(width)]
    for c in range(1, width - 1):
        for r in range(1, height - 1):
            kinds[c][r] = SHAPES[shape](c - 1, r - 1, iw, ih)
    fix_parity(kinds, width, height)
    return kinds


def fix_parity(kinds, width, height):
    """An odd NORMAL count cannot be dealt in pairs: empty the tile nearest the centre."""
    cells = [(c, r) for c in range(width) for r in range(height) if kinds[c][r] == NORMAL]
    if len(cells) % 2 == 0:
        return
    cx, cy = (width - 1) / 2, (height - 1) / 2
    c, r = min(cells, key=lambda p: ((p[0] - cx) ** 2 + (p[1] - cy) ** 2, p))
    kinds[c][r] = EMPTY


def walled_in(kinds, width, height):
    """Cells whose four neighbours are all blocks: no path could ever reach them."""
    bad = []
    for c in range(1, width - 1):
        for r in range(1, height - 1):
            if kinds[c][r] != BLOCK and all(kinds[c + dc][r + dr] == BLOCK
                                            for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                bad.append((c, r))
    return bad



# ---------------------------------------------------------------- clocks and stars
def round_up(v, step):
    return int(-(-v // step) * step)


def quantile(values, q):
    """The smallest sample at or above the q-th share of the sorted samples."""
    v = sorted(values)
    return v[min(len(v) - 1, max(0, math.ceil(q * len(v)) - 1))]


def clears(play, clock, bombs):
    """Whether a lifted play would have cleared within these clocks."""
    if play["seconds"] > clock:
        return False
    reached = play["bombs"]
    return len(reached) >= len(bombs) and all(t <= b for t, b in zip(reached, sorted(bombs)))


def three_star_threshold(cs, gs):
    """Three stars at the good model's play: of the scores that at least
    THREE_GOOD_SHARE of its plays reach, the one that leaves the casual model
    furthest behind (and of equals the highest)."""
    best = None
    for t in sorted(set(gs)):
        good = sum(v >= t for v in gs) / len(gs)
        if good < THREE_GOOD_SHARE:
            break
        casual = sum(v >= t for v in cs) / len(cs)
        key = (good - casual, t)
        if best is None or key >= best[0]:
            best = (key, t)
    return best[1] if best else quantile(gs, 0.5)


def calibrate(level, pairs, bomb_count, measured):
    """Clock, bomb clocks and star thresholds from the models' lifted plays,
    and the clock the plays needed before the ceiling (None when unmeasured)."""
    share = target_share(level)
    if measured is None:
        clock = min(clock_ceiling(level), round_up(pairs * 6 + 20, 5))
        bombs = [min(clock, round_up(pairs * 4 * (1 + 0.15 * i) + 10, 5)) for i in range(bomb_count)]
        three = pairs * 4
        return clock, bombs, (pairs * 2, pairs * 3, three), None, None
    # A play that never cleared (it ran out of simulated time) counts against
    # the share, but no clock is made to wait for it.
    casual = measured["casual"]
    good = [p for p in measured["good"] if p["seconds"] < LIFTED_SECONDS]
    bombs = []
    for k in range(bomb_count):
        reach = [p["bombs"][k] for p in casual if len(p["bombs"]) > k]
        good_reach = [p["bombs"][k] for p in good if len(p["bombs"]) > k]
        bombs.append(max(BOMB_FLOOR, round_up(quantile(reach, BOMB_SHARE) * MARGIN + 1, 5),
                         round_up(max(good_reach, default=0) * GOOD_MARGIN + 1, 5)) if reach
                     else round_up(pairs * 4, 5))
    bombs = sorted(bombs)
    clock = round_up(max([CLOCK_FLOOR_BASE + CLOCK_FLOOR_PER_PAIR * pairs] + bombs), 5)
    # The casual model in its share of plays (with SHARE_MARGIN to spare), the
    # good one in every play.
    goal = min(1.0, share + SHARE_MARGIN)
    finished = [p for p in casual if p["seconds"] < LIFTED_SECONDS]
    enough = max([p["seconds"] * MARGIN for p in finished] + [p["seconds"] * GOOD_MARGIN for p in good] + [0])
    while ((sum(clears(p, clock / MARGIN, bombs) for p in casual) < goal * len(casual)
            or not all(clears(p, clock / GOOD_MARGIN, bombs) for p in good)) and clock <= enough):
        clock += 5
    need = clock
    ceiling = clock_ceiling(level)
    clock = min(clock, ceiling)
    bombs = [min(b, clock) for b in bombs]
    cs = [p["score"] for p in casual]
    gs = [p["score"] for p in good] or cs
    three = three_star_threshold(cs, gs)
    two = min(quantile(cs, 0.5), three - 1)
    one = min(int(quantile(cs, 0.1) * 0.9), two - 1)
    return clock, bombs, (one, two, three), share, need


# ---------------------------------------------------------------- pictures
# The first levels deal the first `difficult` pictures of the table (its
# order mixes the themes), as every level did before themes. From
# THEMES_FROM on, a level names the themes it deals from (pictureThemes):
# each chapter of 20 levels leads with one theme, the smaller themes first
# (the early chapters deal fewer kinds) so that every theme is dealt whole
# somewhere, and each level adds a partner theme in turn, more when the two
# hold fewer pictures than it deals. Themes holding two twins (twinGroups:
# pictures that differ only by colour) are never named together.
THEMES_FROM = 61
CHAPTER = 20
CHAPTER_LEADS = ["Party", "Animals", "Sea and sky", "Kitchen", "Orchard", "Garden", "Party"]


def load_pictures(path):
    """(theme name -> tile values in table order, in the table's order; twin groups as tile values)."""
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    names = [e["Name"] for e in table["listRenderData"]]
    themes = {}
    for i, e in enumerate(table["listRenderData"]):
        themes.setdefault(e.get("Theme"), []).append(i)
    themes.pop(None, None)
    twins = [[names.index(n) for n in g] for g in table.get("twinGroups", [])]
    return themes, twins


def dealt_pictures(themes, named, difficult):
    out = []
    for t in named:
        out += [v for v in themes[t] if v not in out]
    return out[:difficult]


def has_twins(pictures, twins):
    return any(sum(v in pictures for v in g) >= 2 for g in twins)


def picture_themes(level, difficult, themes, twins):
    """The themes a level names (empty: the start of the table)."""
    if level < THEMES_FROM:
        return []
    chapter = (level - THEMES_FROM) // CHAPTER
    lead = CHAPTER_LEADS[min(chapter, len(CHAPTER_LEADS) - 1)]
    others = [t for t in themes if t != lead]
    named = [lead]
    k = level
    while len(dealt_pictures(themes, named, 10 ** 6)) < difficult:
        fits = [t for t in others if t not in named and not has_twins(sum((themes[n] for n in named + [t]), []), twins)]
        if not fits:
            raise ValueError(f"level {level}: no theme to add to {named} without twins")
        named.append(fits[k % len(fits)])
        k //= len(fits)
    if len(named) == 1:
        # A partner for variety even where the lead alone holds enough.
        fits = [t for t in others if not has_twins(themes[lead] + themes[t], twins)]
        named.append(fits[level % len(fits)])
    return named


def make_level(index, row, measured, themes_named):
    iw, ih, shape, pictures, gravity, hammers, bomb_count = row
    width, height = iw + 2, ih + 2
    kinds = build_kinds(iw, ih, shape)
    if walled_in(kinds, width, height):
        raise ValueError(f"level {index}: cells walled in by blocks: {walled_in(kinds, width, height)}")
    tiles = sum(k == NORMAL for col in kinds for k in col)
    blocks = sum(k == BLOCK for col in kinds for k in col)
    pairs = tiles // 2
    if hammers + bomb_count > tiles:
        raise ValueError(f"level {index}: more specials than tiles")
    key = {"width": width, "height": height, "difficult": pictures, "gravity": gravity, "numberHammer": hammers,
           "bombs": bomb_count, "tiles": tiles, "blocks": blocks}
    if measured is not None and any(measured.get(k) != v for k, v in key.items()):
        measured = None  # measured on another board
    clock, bomb_timer, (one, two, three), share, need = calibrate(index, pairs, bomb_count, measured)

    coin1 = 5 + index // 10
    level = {
        "gravity": gravity,
        "difficult": pictures,
        "time": clock,
        "scoreFor1Star": one,
        "scoreFor2Star": two,
        "scoreFor3Star": three,
        "coin1Star": coin1,
        "coin2Star": coin1 + 2 + index // 15,
        "coin3Star": coin1 + 5 + index // 10,
        "BonusCoinForSpecificLevel": 5 + index // 8,
        "bombTimer": bomb_timer,
        "numberHammer": hammers,
        "isChallenge": index % CHALLENGE_EVERY == 0,
        "width": width,
        "height": height,
        **({"pictureThemes": themes_named} if themes_named else {}),
        "serializableNodes": [
            {"row": r, "col": c,
             "type": BLOCK_TYPE if kinds[c][r] == BLOCK else (0 if kinds[c][r] == NORMAL else NO_TILE),
             "isborder": kinds[c][r] == BORDER, "nodeType": kinds[c][r]}
            for c in range(width) for r in range(height)
        ],
    }
    return level, {"tiles": tiles, "pairs": pairs, "share": share, "measured": measured is not None, "need": need}


def level_text(level):
    """One member a line, one cell a line: readable diffs when the curve is retuned."""
    compact = {"separators": (",", ":")}
    lines = []
    for key, value in level.items():
        if key == "serializableNodes":
            cells = ",\n".join("    " + json.dumps(n, **compact) for n in value)
            lines.append(f'  "{key}": [\n{cells}\n  ]')
        else:
            lines.append(f'  "{key}": {json.dumps(value, **compact)}')
    return "{\n" + ",\n".join(lines) + "\n}\n"


def load_measured(path):
    """Per level, the lifted plays of each model (one JSON object a line)."""
    if not path or not os.path.exists(path):
        return {}
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                m = json.loads(line)
                out[m["level"]] = m
    return out


def write_catalogue(out, rows, measured, report, pictures):
    """Writes every level file and the index; returns the per-level stats."""
    os.makedirs(out, exist_ok=True)
    names, stats_all = [], []
    themes, twins = pictures
    shown = set()
    for i, row in enumerate(rows, start=1):
        named = picture_themes(i, row[3], themes, twins)
        dealt = dealt_pictures(themes, named, row[3]) if named else list(range(row[3]))
        if len(dealt) < row[3] or has_twins(dealt, twins):
            raise ValueError(f"level {i}: its themes {named} deal {dealt}")
        shown.update(dealt)
        level, stats = make_level(i, row, measured.get(i), named)
        stats_all.append(stats)
        name = f"level_{i:03d}.json"
        names.append(name)
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(level_text(level))
        if report:
            share = f"{stats['share']:.2f}" if stats["share"] is not None else "  - "
            print(f"{i:3d} {level['width']:2d}x{level['height']:<2d} {row[2]:9s} pics {row[3]:2d} grav {row[4]:2d} "
                  f"tiles {stats['tiles']:3d} hammers {row[5]} bombs {level['bombTimer']} clock {level['time']:4d} "
                  f"target {share} stars {level['scoreFor1Star']}/{level['scoreFor2Star']}/{level['scoreFor3Star']}"
                  f"{'' if stats['measured'] else '  (not measured)'}")
    with open(os.path.join(out, "index.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write("[\n" + ",\n".join(f'  "{n}"' for n in names) + "\n]\n")
    unseen = sorted(set(v for vs in themes.values() for v in vs) - shown)
    if unseen:
        print(f"pictures no level deals: {unseen}", file=sys.stderr)
    return stats_all


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "levels"))
    parser.add_argument("--measured", default=os.path.join(here, "curve_measured.json"),
                        help="the models' lifted plays (pathpair-tool curve --lifted --json)")
    parser.add_argument("--ease-file", default=os.path.join(here, "curve_ease.json"),
                        help="the levels made easier and by how many steps")
    parser.add_argument("--ease", action="store_true",
                        help="make every measured level whose plays need a clock above the ceiling easier "
                             "(writes --ease-file), then write the levels")
    parser.add_argument("--pictures", default=os.path.join(here, "..", "assets", "pictures.json"),
                        help="the picture table, for its themes and twins")
    parser.add_argument("--report", action="store_true", help="print the curve: size, tiles, clocks, stars")
    args = parser.parse_args()
    pictures = load_pictures(args.pictures)

    ease = load_ease(args.ease_file)
    rows = curve_rows(ease)
    missing = sorted(set(range(GRAVITY_COUNT)) - {row[4] for row in rows})
    if missing:
        sys.exit(f"gravity values without a level: {missing}")
    measured = load_measured(args.measured)

    stats = write_catalogue(args.out, rows, measured, report=args.report and not args.ease, pictures=pictures)
    over = [(i, s["need"]) for i, s in enumerate(stats, start=1)
            if s["need"] is not None and s["need"] > clock_ceiling(i)]
    if args.ease:
        intros = intro_levels()
        eased = []
        for level, need in over:
            if level in intros:
                continue
            # One step a round: measure again and ease again while needed, so
            # no level is made easier than it has to be.
            ease[level] = ease.get(level, 0) + 1
            eased.append(level)
        with open(args.ease_file, "w", encoding="utf-8", newline="\n") as f:
            f.write("{\n" + ",\n".join(f'  "{k}": {v}' for k, v in sorted(ease.items())) + "\n}\n")
        rows = curve_rows(ease)
        stats = write_catalogue(args.out, rows, measured, report=args.report, pictures=pictures)
        print(f"eased {len(eased)} levels: LEVELS=\"{' '.join(map(str, eased))}\" scripts/measure_curve.sh ...")
        over = []
    for level, need in over:
        print(f"level {level}: its plays need {need} s, above the ceiling of {clock_ceiling(level)} s: "
              "make it easier (--ease)", file=sys.stderr)
    unmeasured = [i for i, s in enumerate(stats, start=1) if not s["measured"]]
    if unmeasured:
        print(f"{len(unmeasured)} levels have provisional clocks (not measured): "
              f"LEVELS=\"{' '.join(map(str, unmeasured))}\" scripts/measure_curve.sh, then this again", file=sys.stderr)


if __name__ == "__main__":
    main()
