"""What the game's code expects of every picture it loads.

Each entry: path under the game's working folder (without extension), width,
height, cell grid rows x columns (as the loaders set it), and a kind:
  opaque   every pixel fully opaque
  empty    every pixel fully transparent
  garden   a garden background: transparent sky (top row), opaque ground (rows 416..479)
  layer    a full-size garden layer with transparent and visible parts
  cursor   at most 64 x 64, drawn centred on the pointer
  palette  written as a palette PNG (at most 256 colours)
  sprite   anything else (RGBA)
This table is written from the loaders and the drawing code, not from the
generator, so that a picture drawn at the wrong size or grid is caught.
"""

E = []


def add(path, w, h, rows=1, cols=1, kind="sprite"):
    E.append((path, w, h, rows, cols, kind))


def size(path):
    """The picture's width and height as the table has them."""
    return next((w, h) for p, w, h, _, _, _ in E if p == path)


# --- play: common set, in the order the garden image table loads it
add("images/help_panel", 596, 200)
add("images/black", 640, 480, kind="opaque")
add("images/stat_button_over", 110, 33)
add("images/stat_button", 110, 33)
add("images/stat_low", 500, 340)
add("images/dlg", 150, 120)
add("images/button_1over", 110, 33)
add("images/button_1", 110, 33)
add("images/dlg_button", 330, 33, 1, 3)
add("images/lightning", 1120, 300, 1, 8)
add("images/gameover", 418, 112)
add("images/levelcompleted", 438, 188)
add("images/curtain", 127, 480, kind="opaque")
add("images/side", 200, 52)
add("images/circles", 280, 34, 1, 7)
add("images/cursor", 48, 48, kind="cursor")
add("images/cursor2", 48, 48, kind="cursor")
add("images/slingshot", 30, 28)
add("images/stone", 6, 6)
for t in ("apple", "pear", "plum", "orange"):
    add("images/%stree" % t, 140, 256)
    add("images/%sanim" % t, 120, 20, 1, 6)
    add("images/%sgerm" % t, 80, 20, 1, 4)
add("images/fruitfly", 90, 15, 1, 3)
add("images/cater", 96, 12, 1, 8)
add("images/background_night", 640, 480, kind="opaque")
add("images/menu_ingame", 640, 60, kind="opaque")
add("images/birdkamikadze", 320, 42, 1, 4)
add("images/bird", 600, 45, 1, 10)
add("images/bird_shot", 124, 47, 1, 2)
add("images/birdblack_shot", 128, 47, 1, 2)
add("images/birdwhite_shot", 124, 47, 1, 2)
add("images/birdkamikadze_shot", 160, 50, 1, 2)
add("images/birdblack", 512, 45, 1, 8)
add("images/birdwhite", 600, 45, 1, 10)
add("images/Flash_kamikadze", 704, 60, 1, 8)
add("images/Flash_black", 640, 56, 1, 8)
add("images/Flash_white", 608, 55, 1, 8)
add("images/flash_blue", 608, 55, 1, 8)
add("images/broom", 112, 64, 1, 2)
add("images/bonus", 224, 40, 1, 7)
add("images/autocar", 210, 40, 1, 3)
add("images/smoke", 208, 26, 1, 8)
add("images/magicshot", 400, 160, 2, 5)
add("images/shot", 600, 200, 2, 5)
add("images/clouds", 246, 90)
add("images/rain", 246, 208, 4, 1)
add("images/hedgehog", 200, 80, 2, 5)
add("images/flash_hedgehog", 300, 46, 1, 6)

# --- play: day and night sky
add("images/sky", 640, 120)
add("images/skynight", 640, 120)
add("images/sun", 266, 100, 1, 2)
add("images/month", 266, 100, 1, 2)
add("images/background_menu", 640, 480, kind="opaque")
add("images/stars", 1830, 200, 1, 3)

# --- play: gardens
add("images/empty", 640, 480, kind="empty")
GARDENS = {
    "granny": 4, "lake": 4, "forest": 5, "castle": 5, "mountain": 4, "city": 5,
}
for g, n in GARDENS.items():
    add("images/" + g, 640, 480, kind="garden")
    for i in range(1, n + 1):
        add("images/%s_%d" % (g, i), 640, 480, kind="layer")
add("images/house_smoke", 160, 64, 1, 4)
add("images/frog", 80, 48, 1, 2)
add("images/bunny", 80, 48, 1, 2)
add("images/city_light", 240, 60, 1, 4)

# --- intro and loading
add("images/menu_cursor", 40, 40, kind="cursor")
add("images/kestrovan", 340, 120)
add("images/branding", 640, 480)
add("images/branding2", 640, 480)
add("images/logo", 640, 480, kind="palette")
add("images/introload_empty", 230, 38)
add("images/introload_full", 230, 38)
for n in ("1", "2", "4"):
    add("images/load_%sx" % n, 306, 134)
    add("images/load_%s" % n, 306, 134)

# --- menu board set
for n in ("easy", "easy_over", "easy_enable", "easy_enable_over"):
    add("images/" + n, 108, 22)
add("images/octi", 120, 50, 1, 2)
add("images/ship", 240, 44, 1, 4)
add("images/ship2", 240, 44, 1, 4)
add("images/painttable", 290, 420)
for i in range(1, 8):
    add("images/cred%d" % i, 220, 300, kind="palette")
add("images/start", 640, 480, kind="opaque")
add("images/end", 640, 480, kind="opaque")
add("images/play", 108, 52)
add("images/map", 640, 480, kind="opaque")
add("images/curpoint", 24, 24)
add("images/emptypoint", 20, 20)
add("images/fillpoint", 20, 20)
LEVELSELECT = {1: (160, 100), 2: (280, 162), 3: (190, 206), 4: (264, 130), 5: (212, 224), 6: (252, 162)}
for i, (w, h) in LEVELSELECT.items():
    add("images/levelselect%d" % i, w, h)
add("images/lock", 32, 40)
add("images/stat", 640, 480, kind="opaque")
add("images/light", 56, 46, 2, 1)
add("images/slider", 90, 18)
add("images/sliderthumb", 22, 30)
MENU_BUTTONS = {
    2: ((80, 44), (90, 62)), 3: ((100, 44), (114, 64)), 4: ((106, 44), (134, 58)),
    5: ((104, 36), (140, 52)), 6: ((110, 40), (120, 56)), 7: ((100, 40), (128, 56)),
}
for i, ((w, h), (ow, oh)) in MENU_BUTTONS.items():
    add("images/button%d" % i, w, h)
    add("images/buttonover%d" % i, ow, oh)
add("images/profileicon", 222, 78)
add("images/profileiconover", 222, 78)
add("images/menu", 640, 480)

FONTS = ["images/fonts/MainMenu16Bold.txt", "images/fonts/Help14Bold.txt",
         "images/fonts/Numer14Bold.txt"]
OTHER_FILES = ["images/branding.xml"]

# Points of the trees where caterpillars stop climbing (the trunk), from the field code.
TRUNK_POINTS = {"appletree": (66, 124), "peartree": (75, 112), "plumtree": (71, 114),
                "orangetree": (69, 114)}

# The statistics screen's decorative crows (picture, screen x, y, cells in a
# row) and where its texts stand: the crow counts start at x 400 (rows with
# baselines at y 175, 210, 245, 280), the money lines' letters begin below y 304.
STAT_CROWS = [("images/bird", 317, 137, 10), ("images/birdwhite", 317, 170, 10),
              ("images/birdblack", 317, 205, 8), ("images/birdkamikadze", 306, 252, 4)]
STAT_COUNT_X = 400
STAT_MONEY_TOP = 304

# The options dialog's check boxes (label, screen x, y of the box). Each box is one
# half of images/light, W/2 x H, and that half is its click area; the dialog writes
# the label in the menu font at the half's right edge + 8, baseline at the box's y + 38.
OPTIONS_BOXES = [("3D Mode", 175, 270), ("Full Screen", 325, 270), ("Custom Cursor", 245, 330)]
OPTIONS_LABEL_DX = 8
OPTIONS_LABEL_BASELINE = 38
OPTIONS_FONT = "images/fonts/MainMenu16Bold.txt"
