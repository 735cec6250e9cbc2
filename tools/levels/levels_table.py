"""The design of every level: one row per Story level, one per Survive garden.

Story row columns
    no      level number 1..43
    time    level time in game seconds (60 updates, 0.6 s of real time)
    day     "day" or "night"
    trees   the trees from left to right: kind letter (A apple, P pear,
            L plum, O orange), columns x rows, then shape letters
            (r: no fruit in the upper corners, b: none in the lower corners,
            m: a gap in the middle of the top row)
    at      left edge of each tree picture
    fruit   fruits spawned per kind, e.g. "A20 P16"
    goal    share of the spawned fruit of each kind to gather
    crows   ordinary / black / white / kamikaze crows
    hh      hedgehogs
    rain    seconds at which a rain cloud crosses the sky
    help    (second, help id) pairs; help texts that go with a creature are
            placed by the generator at the creature's first appearance

The easy twin of a level has the same garden and timing with fewer fruits,
fewer crows and hedgehogs, and a smaller share of the fruit to gather; the
easy stage durations (longer ripe and ground times) make the rest.
"""

KINDS = {"A": 1, "P": 2, "L": 3, "O": 4}

GARDENS = ["Granny", "Lake", "Forest", "Castle", "Mountain", "City"]
FIRST_LEVEL = [1, 7, 14, 22, 28, 36]

# Easy twins: fruit count factor per garden, crow and hedgehog factor, and how
# much lower the share of fruit to gather is.
EASY_FRUIT = [0.62, 0.72, 0.85, 0.8, 0.8, 0.8]
EASY_CROWS = 0.5
EASY_GOAL_DROP = 0.15

# Where the trees stand, by number of trees.
AT2 = (90, 400)
AT3 = (40, 250, 460)
AT4 = (10, 170, 330, 490)
AT3_FROG = (20, 180, 340)   # keeps the lake frog (x 504..540) in view

# The garden's animals drawn under the tree crowns: keep trunks off them.
ART_AVOID = {
    11: [(504, 540)], 12: [(504, 540)], 13: [(504, 540)],       # frog
    17: [(173, 213)], 18: [(173, 213)], 19: [(173, 213)],       # bunny
    20: [(173, 213)], 21: [(173, 213)],
}

# Help ids by first appearance of what they explain.
H_GATHER, H_GOAL, H_RIPE, H_CATER, H_ROT, H_GOLD, H_BONUS = 101, 105, 102, 103, 104, 106, 107
H_CROW, H_WHITE, H_DOUBLE, H_BLACK, H_SPRAY, H_FLASH = 109, 110, 111, 112, 113, 114
H_BROOM, H_CATCHER, H_FREEZE, H_KAMIKAZE, H_HEDGEHOG = 115, 116, 117, 118, 119

STORY = [
    # no time  day      trees                       at     fruit                 goal  crows         hh rain      help
    (1,  90,  "day",   "A4x3 P4x3r",                AT2,  "A20 P16",             .55, (0, 0, 0, 0), 0, [],       [(1, H_GATHER), (16, H_GOAL)]),
    (2,  95,  "day",   "A4x4r P4x3r",               AT2,  "A24 P20",             .55, (0, 0, 0, 0), 0, [],       [(1, H_RIPE), (14, H_GOLD), (22, H_CATER)]),
    (3,  100, "day",   "A5x3r P4x4r",               AT2,  "A26 P24",             .6,  (0, 0, 0, 0), 0, [],       [(1, H_BONUS), (30, H_ROT)]),
    (4,  105, "day",   "A4x3r L4x4r P4x3r",         AT3,  "A20 L18 P18",         .6,  (3, 0, 0, 0), 0, [],       []),
    (5,  110, "day",   "P4x4r A5x3r L4x4r",         AT3,  "A22 L20 P20",         .6,  (5, 0, 0, 0), 0, [50],     []),
    (6,  115, "night", "A5x4rb L4x4r P5x3r",        AT3,  "A24 L22 P22",         .6,  (5, 0, 2, 0), 0, [],       []),
    (7,  115, "day",   "L4x4r A5x4rb P4x4r",        AT3,  "A22 L22 P20",         .6,  (6, 0, 2, 0), 0, [],       [(2, H_DOUBLE)]),
    (8,  120, "day",   "A5x4rb P4x4r L5x3r",        AT3,  "A24 L22 P22",         .6,  (7, 0, 2, 0), 0, [40],     []),
    (9,  120, "day",   "P5x4rb L4x4r A5x4rb",       AT3,  "A24 L24 P24",         .62, (6, 2, 2, 0), 0, [],       []),
    (10, 125, "night", "A4x4r O4x4r P4x4r L4x4r",   AT4,  "A18 L18 O18 P20",     .62, (6, 3, 2, 0), 2, [],       []),
    (11, 130, "day",   "O5x4rb A5x4rb L4x4r",       AT3_FROG, "A26 L26 O28",     .62, (7, 3, 3, 0), 2, [70],     []),
    (12, 130, "day",   "P5x4rb O5x4rb A4x4r",       AT3_FROG, "A26 O28 P28",     .62, (7, 4, 3, 0), 3, [],       [(2, H_SPRAY)]),
    (13, 135, "night", "A4x4r L4x4r O4x4r P4x4r",   AT4,  "A22 L22 O22 P22",     .64, (8, 4, 3, 0), 3, [],       []),
    (14, 135, "day",   "O4x4r A4x4r P4x4r L4x4r",   AT4,  "A24 L22 O22 P22",     .64, (7, 4, 3, 0), 3, [],       [(2, H_FLASH)]),
    (15, 140, "day",   "A5x4rb L4x4r P4x4r O4x4r",  AT4,  "A26 L22 O22 P24",     .64, (8, 4, 3, 0), 3, [],       []),
    (16, 140, "day",   "P4x4r A5x4rb O4x4r L4x4r",  AT4,  "A26 L24 O22 P24",     .65, (8, 5, 3, 0), 3, [60],     []),
    (17, 145, "day",   "L5x4rb O4x4r A4x4r P4x4r",  AT4,  "A24 L26 O24 P24",     .65, (8, 5, 4, 0), 4, [],       [(2, H_BROOM)]),
    (18, 145, "night", "A5x4rb P4x4r L4x4r O5x4rb", AT4,  "A26 L24 O26 P24",     .65, (9, 5, 4, 0), 4, [],       []),
    (19, 150, "day",   "O5x4rb A4x4r P5x4rb L4x4r", AT4,  "A24 L24 O26 P26",     .65, (8, 5, 4, 2), 4, [],       []),
    (20, 150, "day",   "A5x4rb L5x4rb P4x4r O4x4r", AT4,  "A26 L26 O24 P26",     .66, (8, 5, 4, 3), 4, [70],     []),
    (21, 155, "night", "P5x4rb O5x4rb A5x4rb L4x4r", AT4, "A28 L24 O28 P28",     .66, (9, 6, 4, 3), 5, [],       []),
    (22, 170, "day",   "A5x4rb O5x4rb L5x4rb P5x4rb", AT4, "A36 L36 O36 P36",    .66, (9, 6, 5, 3), 5, [],       [(2, H_CATCHER)]),
    (23, 170, "day",   "L5x4rb A5x4rb P5x4rb O5x4rb", AT4, "A40 L36 O36 P40",    .66, (9, 6, 5, 3), 5, [],       []),
    (24, 175, "day",   "O5x4rb P5x4rb A5x4rb L5x4rb", AT4, "A40 L40 O40 P40",    .67, (10, 6, 5, 4), 5, [80],    []),
    (25, 175, "night", "A5x4rb L5x4rb O5x4rb P5x4rb", AT4, "A42 L40 O40 P40",    .67, (10, 7, 5, 4), 6, [],      []),
    (26, 180, "day",   "P5x4rb A5x4rb L5x4rb O5x4rb", AT4, "A42 L42 O40 P42",    .67, (10, 7, 5, 4), 6, [],      []),
    (27, 185, "night", "A5x4rb O5x4rb P5x4rb L5x4rb", AT4, "A44 L42 O42 P42",    .68, (11, 7, 6, 4), 6, [],      []),
    (28, 185, "day",   "O5x4rb A5x4rb L5x4rb P5x4rb", AT4, "A42 L42 O42 P42",    .68, (10, 7, 5, 4), 6, [],      [(2, H_FREEZE)]),
    (29, 185, "day",   "A5x4rb P5x4rb O5x4rb L5x4rb", AT4, "A44 L42 O42 P44",    .68, (11, 7, 5, 4), 6, [],      []),
    (30, 190, "day",   "L5x4rb O5x4rb A5x4rb P5x4rb", AT4, "A44 L44 O42 P44",    .68, (11, 8, 5, 5), 6, [60],    []),
    (31, 190, "night", "P5x4rb A5x4rb O5x4rb L5x4rb", AT4, "A44 L44 O44 P44",    .69, (11, 8, 6, 5), 7, [],      []),
    (32, 195, "day",   "A5x4rb L5x4rb P5x4rb O5x4rb", AT4, "A46 L44 O44 P46",    .69, (12, 8, 6, 5), 7, [],      []),
    (33, 195, "day",   "O5x4rb P5x4rb L5x4rb A5x4rb", AT4, "A46 L46 O44 P46",    .69, (12, 8, 6, 5), 7, [90],    []),
    (34, 200, "day",   "A5x4rb O5x4rb L5x4rb P5x4rb", AT4, "A46 L46 O46 P46",    .7,  (12, 9, 6, 5), 7, [],      []),
    (35, 200, "night", "L5x4rb A5x4rb P5x4rb O5x4rb", AT4, "A48 L46 O46 P48",    .7,  (13, 9, 6, 6), 8, [],      []),
    (36, 200, "day",   "A5x4rb P5x4rb O5x4rb L5x4rb", AT4, "A46 L46 O46 P46",    .7,  (12, 9, 6, 5), 7, [],      []),
    (37, 205, "day",   "O5x4rb L5x4rb A5x4rb P5x4rb", AT4, "A48 L46 O46 P48",    .7,  (13, 9, 6, 6), 7, [],      []),
    (38, 205, "day",   "P5x4rb A5x4rb L5x4rb O5x4rb", AT4, "A48 L48 O46 P48",    .7,  (13, 9, 7, 6), 8, [70],    []),
    (39, 210, "night", "A5x4rb L5x4rb O5x4rb P5x4rb", AT4, "A48 L48 O48 P48",    .71, (13, 10, 7, 6), 8, [],     []),
    (40, 210, "day",   "L5x4rb P5x4rb A5x4rb O5x4rb", AT4, "A50 L48 O48 P50",    .71, (14, 10, 7, 6), 8, [],     []),
    (41, 215, "day",   "O5x4rb A5x4rb P5x4rb L5x4rb", AT4, "A50 L50 O48 P50",    .71, (14, 10, 7, 7), 8, [100],  []),
    (42, 215, "night", "A5x4rb O5x4rb L5x4rb P5x4rb", AT4, "A50 L50 O50 P50",    .72, (14, 11, 7, 7), 9, [],     []),
    (43, 220, "night", "P5x4rb L5x4rb A5x4rb O5x4rb", AT4, "A52 L52 O50 P52",    .72, (15, 11, 8, 8), 9, [60, 150], []),
]

# The first level with each crow kind and with hedgehogs: the crow of that
# kind comes first and its help text pops up with it.
CROW_INTRO = {4: (7, H_CROW), 6: (9, H_WHITE), 9: (8, H_BLACK), 19: (10, H_KAMIKAZE)}
HEDGEHOG_INTRO = 10


def garden_of(level):
    g = 0
    for i, first in enumerate(FIRST_LEVEL):
        if level >= first:
            g = i
    return g


def parse_trees(text, xs):
    specs = []
    for word in text.split():
        kind = KINDS[word[0]]
        cols, rest = word[1:].split("x")
        rows = "".join(ch for ch in rest if ch.isdigit())
        shape = "".join(ch for ch in rest if ch.isalpha())
        specs.append((kind, int(cols), int(rows), shape))
    return list(zip(specs, xs))


def parse_fruit(text):
    return {KINDS[w[0]]: int(w[1:]) for w in text.split()}


def story_levels():
    out = []
    for (no, time, day, trees, at, fruit, goal, crows, hh, rain, help_) in STORY:
        g = garden_of(no)
        counts = parse_fruit(fruit)
        ef = EASY_FRUIT[g]
        lv = {
            "number": no, "garden": GARDENS[g], "time": time, "day": day == "day",
            "trees": parse_trees(trees, at), "fruit": counts,
            "fruit_easy": {k: int(round(n * ef)) for k, n in counts.items()},
            "goal": goal, "crows": crows,
            "crows_easy": tuple(int(n * EASY_CROWS + 0.5) if n else 0 for n in crows),
            "hedgehogs": hh, "hedgehogs_easy": int(hh * EASY_CROWS + 0.5) if hh else 0,
            "rain": rain, "help": help_, "avoid": ART_AVOID.get(no, []),
        }
        if no in CROW_INTRO:
            lv["crow_intro"], lv["crow_help"] = CROW_INTRO[no]
            # make sure the easy twin meets the new crow as well
            idx = lv["crow_intro"] - 7
            if lv["crows_easy"][idx] == 0:
                ce = list(lv["crows_easy"])
                ce[idx] = 1
                lv["crows_easy"] = tuple(ce)
        if no == HEDGEHOG_INTRO:
            lv["hedgehog_help"] = H_HEDGEHOG
        out.append(lv)
    return out


# ---------------------------------------------------------------------------
# Survive: every garden has one 5 x 5 tree per kind and a run of waves, one
# every WAVE_SECONDS. A wave brings a batch of fruit per tree (green; it stays
# on the trees) and a flock of crows that grows from wave to wave and from
# garden to garden; from the second wave on each wave also pays 100. The goal
# is the fruit per kind that must still hang on the trees when the time is up.
# The easy twin has three fifths of the crows, fewer black and kamikaze crows
# and a goal three lower.

SURVIVE = [
    # no day      trees (kind letters)  waves  first batch  batch  keep per kind
    (1, "day",   "A P",                 8,     12,          3,     8),
    (2, "day",   "P L A",               9,     12,          3,     7),
    (3, "night", "O A L",               10,    12,          4,     6),
    (4, "day",   "A P L O",             11,    12,          4,     5),
    (5, "day",   "L O P A",             12,    12,          4,     5),
    (6, "night", "O L A P",             13,    12,          4,     4),
]
WAVE_SECONDS = 40


def survive_crows(garden, easy):
    """The crow codes of wave w (0-based) of a garden."""
    def plan(w):
        n = 2 + garden + w + (w * garden) // 6
        if easy:
            n = max(2, (n * 3) // 5)
        black = (w // 2 if garden >= 2 else 0) if not easy else (w // 4 if garden >= 2 else 0)
        # Kamikaze crows knock down a whole row of fruit in flight: rare.
        if easy:
            kamikaze = 1 if garden >= 5 and w >= 6 and w % 4 == 2 else 0
        else:
            kamikaze = 1 if garden >= 3 and w >= 3 and w % 3 == 0 else 0
            kamikaze += 1 if garden >= 6 and w >= 9 else 0
        white = 1 if w % 2 == 1 else 0
        ordinary = max(1, n - black - kamikaze)
        return [7] * ordinary + [8] * black + [9] * white + [10] * kamikaze
    return plan


def survive_gardens():
    out = []
    for (no, day, trees, waves, first, batch, keep) in SURVIVE:
        kinds = [KINDS[w] for w in trees.split()]
        xs = {2: AT2, 3: AT3, 4: AT4}[len(kinds)]
        tr = [((k, 5, 5, ""), x) for k, x in zip(kinds, xs)]
        goal = {k: keep for k in kinds}
        goal_easy = {k: max(2, keep - 3) for k in kinds}
        out.append({
            "number": no, "garden": GARDENS[no - 1], "day": day == "day",
            "trees": tr, "waves": waves, "wave_seconds": WAVE_SECONDS,
            "time": 1 + waves * WAVE_SECONDS + 4,
            "first_batch": first, "batch": batch,
            "goal": goal, "goal_easy": goal_easy,
            "crows": survive_crows(no, False), "crows_easy": survive_crows(no, True),
            "help": [(1, 200), (3, 201)] if no == 1 else [],
        })
    return out
