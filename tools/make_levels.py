#!/usr/bin/env python3
"""Writes the level catalogue: assets/levels/index.json and one level file each.

Run from anywhere: python3 tools/make_levels.py [--out DIR] [--report]

The curve lives in the LEVELS table below: board size, shape, number of
pictures, gravity, hammers and bombs per level. Clocks, bomb clocks and star
thresholds are derived from it:

* clock: the player is given generous time per pair (the clock is halted
  while a pair slides and the board settles, so only thinking time counts);
  the allowance shrinks along the curve but always stays above two seconds a
  pair, i.e. well above a player who taps a pair every 0.5 to 1 second.
* bomb clocks: at least 1.3 seconds a pair, so a bomb matched last still holds.
* stars: a quick estimate plays every level many times the way a player who
  always takes the first pair the move search offers would (connection rule,
  random search order, hammer strikes, gravity, reshuffles). A match scores
  the cells its path covers, so the estimate gives the score such a player
  typically reaches; three stars sit a little above that, so taking the first
  pair does not always earn them, while choosing longer paths does.

Output is deterministic: the same table always gives the same files.
"""
import argparse
import json
import os
import random
import sys

BORDER, EMPTY, NORMAL, BLOCK = 0, 1, 2, 3
NO_TILE, BLOCK_TYPE = -1, 999

# (interior columns, interior rows, shape, pictures, gravity, hammers, bombs)
# Sizes grow in a saw-tooth (a smaller breather level after each climb) up to
# 10 x 16, i.e. 12 x 18 with the ring: what a portrait phone screen holds.
# Gravity: none first, then the simple shifts, then the ordered ones by the
# number of their passes (2, 3, then 4); every value 0..38 appears.
LEVELS = [
    (4, 4, "full", 4, 0, 0, 0),
    (4, 5, "full", 4, 0, 0, 0),
    (4, 6, "corners", 5, 0, 0, 0),
    (5, 6, "full", 5, 2, 0, 0),            # Down
    (6, 6, "window", 5, 1, 0, 0),          # Up
    (5, 7, "cross", 5, 3, 0, 0),           # Left
    (6, 7, "corners", 6, 4, 0, 0),         # Right
    (6, 8, "full", 6, 5, 1, 0),            # first hammer
    (5, 8, "stripes", 6, 6, 0, 0),
    (7, 8, "pillars", 6, 7, 1, 0),         # first blocks
    (6, 8, "diamond", 6, 8, 0, 0),
    (7, 9, "window", 7, 0, 1, 0),
    (8, 9, "corners", 7, 9, 0, 0),
    (7, 10, "full", 7, 10, 1, 1),          # first bomb
    (8, 10, "hourglass", 7, 11, 0, 1),
    (6, 9, "cross", 7, 12, 1, 0),
    (8, 10, "pillars", 8, 13, 0, 1),
    (8, 11, "diamond", 8, 14, 1, 1),
    (9, 11, "window", 8, 15, 0, 0),
    (8, 12, "islands", 8, 18, 2, 1),
    (7, 10, "corners", 8, 21, 0, 1),
    (9, 12, "checker", 8, 24, 2, 0),
    (8, 12, "stripes", 9, 27, 0, 1),
    (9, 13, "hourglass", 9, 30, 2, 1),
    (10, 12, "frame", 9, 33, 1, 2),
    (8, 11, "full", 9, 36, 2, 2),
    (9, 13, "pillars", 9, 16, 1, 0),
    (10, 13, "diamond", 10, 19, 2, 2),
    (9, 14, "islands", 10, 22, 1, 2),
    (10, 14, "window", 10, 25, 2, 0),
    (8, 12, "checker", 10, 28, 1, 2),
    (10, 14, "corners", 10, 31, 2, 2),
    (9, 15, "frame", 11, 34, 2, 0),
    (10, 15, "hourglass", 11, 37, 3, 2),
    (10, 14, "pillars", 11, 17, 2, 2),
    (9, 13, "cross", 11, 20, 3, 3),
    (10, 15, "diamond", 11, 23, 2, 0),
    (10, 16, "islands", 12, 26, 3, 3),
    (9, 16, "checker", 12, 29, 2, 3),
    (10, 16, "frame", 12, 32, 3, 0),
    (8, 14, "stripes", 12, 35, 2, 3),
    (10, 16, "window", 12, 38, 3, 3),
    (10, 16, "pillars", 12, 2, 3, 3),
    (10, 16, "hourglass", 12, 13, 3, 3),
    (10, 16, "checker", 12, 26, 3, 3),
]

CHALLENGE_EVERY = 10  # every tenth level carries the challenge flag
RUNS = 24             # plays per level in the score estimate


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


# ---------------------------------------------------------------- score estimate
class Board:
    """Just enough of a board to play it the way a first-pair player does."""

    def __init__(self, kinds, pictures, hammers, rng):
        self.w, self.h = len(kinds), len(kinds[0])
        self.kind = [col[:] for col in kinds]
        self.t = [[BLOCK_TYPE if k == BLOCK else NO_TILE for k in col] for col in kinds]
        self.hammer = [[False] * self.h for _ in range(self.w)]
        self.rng = rng
        normal = [(c, r) for c in range(self.w) for r in range(self.h) if kinds[c][r] == NORMAL]
        bag = []
        for _ in range(len(normal) // 2):
            v = rng.randrange(pictures)
            bag += [v, v]
        for c, r in normal:  # column by column, rows upward
            self.t[c][r] = bag.pop(rng.randrange(len(bag)))
        for c, r in self.pick(hammers, self.active(), []):
            self.hammer[c][r] = True

    def pick(self, count, candidates, excluded):
        pool = [p for p in candidates if p not in excluded]
        if count <= 0 or len(pool) < count:
            return []
        return [pool.pop(self.rng.randrange(len(pool))) for _ in range(count)]

    def active(self):
        return [(c, r) for c in range(self.w) for r in range(self.h)
                if self.kind[c][r] == NORMAL and self.t[c][r] >= 0]

    def free(self, c, r):
        return 0 <= c < self.w and 0 <= r < self.h and self.t[c][r] < 0

    def line_x(self, c1, c2, r):
        lo, hi = min(c1, c2), max(c1, c2)
        return all(self.free(c, r) for c in range(lo, hi + 1))

    def line_y(self, r1, r2, c):
        lo, hi = min(r1, r2), max(r1, r2)
        return all(self.free(c, r) for r in range(lo, hi + 1))

    def shapes(self, a, b):
        if a[1] == b[1] and self.line_x(a[0], b[0], a[1]):
            return [a, b]
        if a[0] == b[0] and self.line_y(a[1], b[1], a[0]):
            return [a, b]
        lft, rgt = (a, b) if a[0] <= b[0] else (b, a)
        if self.line_x(lft[0], rgt[0], lft[1]) and self.line_y(lft[1], rgt[1], rgt[0]):
            return [lft, (rgt[0], lft[1]), rgt]
        if self.line_y(lft[1], rgt[1], lft[0]) and self.line_x(lft[0], rgt[0], rgt[1]):
            return [lft, (lft[0], rgt[1]), rgt]
        for c in range(lft[0] + 1, rgt[0]):
            if self.line_x(lft[0], c, lft[1]) and self.line_y(lft[1], rgt[1], c) and self.line_x(c, rgt[0], rgt[1]):
                return [lft, (c, lft[1]), (c, rgt[1]), rgt]
        low, high = (a, b) if a[1] <= b[1] else (b, a)
        for r in range(low[1] + 1, high[1]):
            if self.line_y(low[1], r, low[0]) and self.line_x(low[0], high[0], r) and self.line_y(r, high[1], high[0]):
                return [low, (low[0], r), (high[0], r), high]
        for step in (-1, 1):
            if not self.line_x(lft[0], rgt[0], rgt[1] if step < 0 else lft[1]):
                continue
            c = lft[0] if step < 0 else rgt[0]
            while self.free(c, lft[1]) and self.free(c, rgt[1]):
                if self.line_y(lft[1], rgt[1], c):
                    return [lft, (c, lft[1]), (c, rgt[1]), rgt]
                c += step
        for step in (-1, 1):
            if not self.line_y(low[1], high[1], high[0] if step < 0 else low[0]):
                continue
            r = low[1] if step < 0 else high[1]
            while self.free(low[0], r) and self.free(high[0], r):
                if self.line_x(low[0], high[0], r):
                    return [low, (low[0], r), (high[0], r), high]
                r += step
        return None

    def connect(self, a, b):
        ta, tb = self.t[a[0]][a[1]], self.t[b[0]][b[1]]
        self.t[a[0]][a[1]] = self.t[b[0]][b[1]] = NO_TILE
        path = self.shapes(a, b)
        self.t[a[0]][a[1]], self.t[b[0]][b[1]] = ta, tb
        return path

    def first_pair(self):
        tiles = self.active()
        order = []
        while tiles:
            order.append(tiles.pop(self.rng.randrange(len(tiles))))
        board_order = self.active()
        for a in order:
            v = self.t[a[0]][a[1]]
            for b in board_order:
                if b != a and self.t[b[0]][b[1]] == v:
                    path = self.connect(a, b)
                    if path:
                        return a, b, path
        return None

    def reshuffle(self):
        cells = [(c, r) for c in range(self.w) for r in range(self.h) if self.t[c][r] >= 0]
        pool = [(self.kind[c][r], self.t[c][r], self.hammer[c][r]) for c, r in cells]
        for c, r in cells:
            self.kind[c][r], self.t[c][r], self.hammer[c][r] = pool.pop(self.rng.randrange(len(pool)))

    # Gravity: the four packing passes and the rules built from them.
    def wall(self, c, r):
        return self.kind[c][r] == BORDER

    def hole(self, c, r):
        return self.kind[c][r] != BORDER and self.t[c][r] < 0

    def swap(self, a, b):
        (ac, ar), (bc, br) = a, b
        for grid in (self.kind, self.t, self.hammer):
            grid[ac][ar], grid[bc][br] = grid[bc][br], grid[ac][ar]

    def clamp_c(self, v):
        return max(1, min(self.w - 1, v))

    def clamp_r(self, v):
        return max(1, min(self.h - 1, v))

    def pack(self, lines, targets, scan, cell):
        """Fills each hole of a line with the nearest movable cell beyond it; walls stop the scan."""
        for line in lines:
            for j in targets:
                if self.wall(*cell(line, j)) or not self.hole(*cell(line, j)):
                    continue
                for k in scan(j):
                    if self.wall(*cell(line, k)):
                        break
                    if not self.hole(*cell(line, k)):
                        self.swap(cell(line, k), cell(line, j))
                        break

    def to_left(self, c0, cmax, r0, rmax):
        rmax = self.h - 1 if rmax == -1 else rmax
        c0, cmax, r0, rmax = self.clamp_c(c0), self.clamp_c(cmax), self.clamp_r(r0), self.clamp_r(rmax)
        self.pack(range(r0, rmax + 1), range(c0, cmax), lambda j: range(j + 1, cmax + 1), lambda r, c: (c, r))

    def to_right(self, c0, cmin, r0, rmax):
        rmax = self.h - 1 if rmax == -1 else rmax
        c0, cmin, r0, rmax = self.clamp_c(c0), self.clamp_c(cmin), self.clamp_r(r0), self.clamp_r(rmax)
        self.pack(range(r0, rmax + 1), range(c0, cmin, -1), lambda j: range(j - 1, cmin - 1, -1), lambda r, c: (c, r))

    def to_bottom(self, r0, rmax, c0, cmax):
        cmax = self.w - 1 if cmax == -1 else cmax
        r0, rmax, c0, cmax = self.clamp_r(r0), self.clamp_r(rmax), self.clamp_c(c0), self.clamp_c(cmax)
        self.pack(range(c0, cmax), range(r0, rmax), lambda j: range(j + 1, rmax + 1), lambda c, r: (c, r))

    def to_top(self, r0, rmin, c0, cmax):
        cmax = self.w - 1 if cmax == -1 else cmax
        r0, rmin, c0, cmax = self.clamp_r(r0), self.clamp_r(rmin), self.clamp_c(c0), self.clamp_c(cmax)
        self.pack(range(c0, cmax), range(r0, rmin, -1), lambda j: range(j - 1, rmin - 1, -1), lambda c, r: (c, r))

    def gravity(self, mode):
        W, H = self.w, self.h
        L, R, U, D = (lambda: self.to_left(1, W - 1, 1, -1)), (lambda: self.to_right(W - 1, 1, 1, -1)), \
            (lambda: self.to_top(H - 1, 1, 1, -1)), (lambda: self.to_bottom(1, H - 1, 1, -1))
        simple = {
            1: [U], 2: [D], 3: [L], 4: [R],
            5: [lambda: self.to_bottom(H // 2, H - 1, 1, -1), lambda: self.to_top(H // 2 - 1, 1, 1, -1)],
            6: [lambda: self.to_top(H - 1, H // 2, 1, -1), lambda: self.to_bottom(1, H // 2 - 1, 1, -1)],
            7: [lambda: self.to_right(W // 2 - 1, 1, 1, -1), lambda: self.to_left(W // 2, W - 1, 1, -1)],
            8: [lambda: self.to_left(1, W // 2 - 1, 1, -1), lambda: self.to_right(W - 1, W // 2, 1, -1)],
            9: [lambda: self.to_right(W - 1, 1, H // 2, H - 1), lambda: self.to_left(1, W - 1, 1, H // 2 - 1)],
            10: [lambda: self.to_left(1, W - 1, H // 2, H - 1), lambda: self.to_right(W - 1, 1, 1, H // 2 - 1)],
            11: [lambda: self.to_top(H - 1, 1, 1, W // 2 - 1), lambda: self.to_bottom(1, H - 1, W // 2, W - 1)],
            12: [lambda: self.to_bottom(1, H - 1, 1, W // 2 - 1), lambda: self.to_top(H - 1, 1, W // 2, W - 1)],
            13: [lambda: self.to_right(W // 2 - 1, 1, H // 2, H - 1), lambda: self.to_bottom(H // 2, H - 1, W // 2, W - 1),
                 lambda: self.to_left(W // 2 - 1, W - 1, 1, W // 2 - 1), lambda: self.to_top(H // 2 - 1, 1, 1, W // 2 - 1)],
            14: [lambda: self.to_left(1, W // 2 - 1, H // 2, H - 1), lambda: self.to_top(H - 1, H // 2, W // 2, W - 1),
                 lambda: self.to_right(W - 1, W // 2, 1, H // 2 - 1), lambda: self.to_bottom(1, H // 2 - 1, 1, W // 2)],
        }
        passes = {"L": L, "R": R, "U": U, "D": D}
        ordered = {15: "LU", 16: "LUR", 17: "LURD", 18: "LD", 19: "LDR", 20: "LDRU", 21: "RU", 22: "RUL",
                   23: "RULD", 24: "RD", 25: "RDL", 26: "RDLU", 27: "UL", 28: "ULD", 29: "ULDR", 30: "UR",
                   31: "URD", 32: "URDL", 33: "DL", 34: "DLU", 35: "DLUR", 36: "DR", 37: "DRU", 38: "DRUL"}
        steps = simple.get(mode) or [passes[p] for p in ordered.get(mode, "")]
        for step in steps:
            step()

    def couple(self, excluded):
        pool = [p for p in self.active() if p not in excluded]
        if len(pool) <= 1:
            return []
        first = pool.pop(self.rng.randrange(len(pool)))
        mates = [p for p in pool if self.t[p[0]][p[1]] == self.t[first[0]][first[1]]]
        if not mates:
            return []
        return [first, mates[self.rng.randrange(len(mates))]]


def path_cells(path):
    cells = set()
    for (c1, r1), (c2, r2) in zip(path, path[1:]):
        if r1 == r2:
            cells.update((c, r1) for c in range(min(c1, c2), max(c1, c2) + 1))
        else:
            cells.update((c1, r) for r in range(min(r1, r2), max(r1, r2) + 1))
    return len(cells)


def play_first_pairs(kinds, pictures, hammers, gravity, seed):
    """Score of one play that always takes the first pair the search finds."""
    rng = random.Random(seed)
    board = Board(kinds, pictures, hammers, rng)
    score, shuffles = 0, 0
    while board.active():
        found = board.first_pair()
        if not found:
            shuffles += 1
            if shuffles > 500:
                raise RuntimeError("board never offers a pair")
            board.reshuffle()
            continue
        a, b, path = found
        struck, excluded = [], [a, b]
        for p in (a, b):
            if board.hammer[p[0]][p[1]]:
                pair = board.couple(excluded)
                struck += pair
                excluded += pair
        for c, r in [a, b] + struck:
            board.t[c][r] = NO_TILE
        score += path_cells(path) + len(struck)  # a struck tile earns 1
        if len(board.active()) >= 5:  # the board settles only while more than four tiles remain
            board.gravity(gravity)
    return score


# ---------------------------------------------------------------- level record
def round_up(v, step):
    return int(-(-v // step) * step)


def make_level(index, row):
    iw, ih, shape, pictures, gravity, hammers, bombs = row
    width, height = iw + 2, ih + 2
    kinds = build_kinds(iw, ih, shape)
    if walled_in(kinds, width, height):
        raise ValueError(f"level {index}: cells walled in by blocks: {walled_in(kinds, width, height)}")
    tiles = sum(k == NORMAL for col in kinds for k in col)
    pairs = tiles // 2
    if hammers + bombs > tiles:
        raise ValueError(f"level {index}: more specials than tiles")

    progress = (index - 1) / (len(LEVELS) - 1)
    # Seconds per pair: 4.0 on the first level down to 2.4 on the last.
    per_pair = 4.0 - 1.6 * progress
    clock = round_up(pairs * per_pair + 15, 5)
    # Bombs: from 2.2 down to 1.3 seconds a pair, staggered so they differ.
    bomb_per_pair = 2.2 - 0.9 * progress
    bomb_timer = [round_up(pairs * bomb_per_pair * (1 + 0.15 * i) + 10, 5) for i in range(bombs)]

    scores = sorted(play_first_pairs(kinds, pictures, hammers, gravity, index * 7919 + run) for run in range(RUNS))
    median = scores[len(scores) // 2]
    three = int(median * 1.08) + 1
    two = min(int(median * 0.85), three - 1)
    one = min(int(median * 0.6), two - 1)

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
        "serializableNodes": [
            {"row": r, "col": c,
             "type": BLOCK_TYPE if kinds[c][r] == BLOCK else (0 if kinds[c][r] == NORMAL else NO_TILE),
             "isborder": kinds[c][r] == BORDER, "nodeType": kinds[c][r]}
            for c in range(width) for r in range(height)
        ],
    }
    stats = {"tiles": tiles, "pairs": pairs, "scores": (scores[0], median, scores[-1]),
             "three_star_share": sum(v >= three for v in scores) / len(scores)}
    return level, stats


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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "levels"))
    parser.add_argument("--report", action="store_true", help="print the curve: size, tiles, scores, clock")
    args = parser.parse_args()

    gravities = {row[4] for row in LEVELS}
    missing = sorted(set(range(39)) - gravities)
    if missing:
        sys.exit(f"gravity values without a level: {missing}")

    os.makedirs(args.out, exist_ok=True)
    names = []
    for i, row in enumerate(LEVELS, start=1):
        level, stats = make_level(i, row)
        name = f"level_{i:03d}.json"
        names.append(name)
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(level_text(level))
        if args.report:
            lo, mid, hi = stats["scores"]
            print(f"{i:3d} {level['width']:2d}x{level['height']:<2d} {row[2]:9s} pics {row[3]:2d} grav {row[4]:2d} "
                  f"tiles {stats['tiles']:3d} first-pair score {lo}/{mid}/{hi} stars "
                  f"{level['scoreFor1Star']}/{level['scoreFor2Star']}/{level['scoreFor3Star']} "
                  f"({stats['three_star_share']:.0%} reach 3) clock {level['time']} bombs {level['bombTimer']} hammers {row[5]}")
    with open(os.path.join(args.out, "index.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write("[\n" + ",\n".join(f'  "{n}"' for n in names) + "\n]\n")


if __name__ == "__main__":
    main()
