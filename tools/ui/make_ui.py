#!/usr/bin/env python3
"""Writes the HUD, window and pop-up templates (assets/GUI/main_ui, fail_ui, shop_ui,
weapon_ui, select_lv_ui .tpl.json; assets/UI/SignPanel, OfflinePanel, RewardPanel .tpl.json).

Layouts are in the 1080x1920 reference canvas; sprites come from the "GUI/ui" atlas
(tools/atlas draws them). Run from anywhere: python3 tools/ui/make_ui.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
INK = [0.24, 0.22, 0.36, 1]
GOLD = [1, 0.86, 0.32, 1]


class Tpl:
    def __init__(self, name, folder="GUI"):
        self.name = name
        self.folder = folder
        self.nodes = []

    def add(self, name, parent, rect, *components, active=True):
        node = {"name": name, "parent": parent}
        if not active:
            node["active"] = False
        node["components"] = [{"type": "RectTransform", "fields": rect}] + list(components)
        self.nodes.append(node)
        return len(self.nodes) - 1

    def raw(self, name, parent, *components, active=True):
        """A node outside the interface (no rect): cameras and 3D models."""
        node = {"name": name, "parent": parent}
        if not active:
            node["active"] = False
        node["components"] = list(components)
        self.nodes.append(node)
        return len(self.nodes) - 1

    def write(self):
        path = os.path.join(ROOT, "assets", self.folder, self.name + ".tpl.json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        lines = ['{', f'  "name": "{self.name}",', '  "nodes": [']
        body = [json.dumps(n, separators=(", ", ": ")) for n in self.nodes]
        lines.append(",\n".join("    " + b for b in body))
        lines += ["  ]", "}"]
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        print("wrote", os.path.relpath(path, ROOT))


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, amax=None):
    return {"anchorMin": list(anchor), "anchorMax": list(amax or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def stretch(pos=(0, 0), size=(0, 0)):
    return rect((0, 0), pos, size, amax=(1, 1))


def image(sprite=None, sliced=False, color=None, ray=False, atlas="GUI/ui", **extra):
    fields = {"raycastTarget": ray}
    if sprite:
        fields.update({"atlas": atlas, "sprite": sprite})
    if sliced:
        fields["type"] = 1
    if color:
        fields["color"] = color
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(s, size, align=4, outline=5, color=None):
    fields = {"text": s, "fontSize": size, "alignment": align, "wrap": False,
              "outlineWidth": outline, "raycastTarget": False}
    if color:
        fields["color"] = color
    return {"type": "Text", "fields": fields}


def button():
    return {"type": "Button", "fields": {}}


def ref(i, component=None):
    r = {"node": i}
    if component:
        r["component"] = component
    return r


def gold_counter(t, parent, name="user", component=None):
    comps = [component] if component else []
    u = t.add(name, parent, rect((0, 1), (48, -48), (400, 120), pivot=(0, 1)), *comps)
    t.add("GoldBack", u, stretch((30, 0), (-60, -20)),
          image("panel_dark", True, [1, 1, 1, 0.8]))
    t.add("GoldImage", u, rect((0, 0.5), (0, 0), (120, 120), pivot=(0, 0.5)), image("coin"))
    t.add("GoldText", u, stretch((70, 0), (-160, 0)), text("0", 64, 3, 5))
    return u


def upgrade_panel(t, root):
    """The three upgrade buttons along the bottom edge, with the first-time tutorial."""
    panel = t.add("UpgradePanel", root, rect((0.5, 0), (0, 48), (984, 250), pivot=(0.5, 0)),
                  active=False)
    mask = t.add("Mask", panel, rect((0.5, 0.5), (0, 0), (6000, 6000)),
                 image("white", color=[0.03, 0.02, 0.08, 0.72], ray=True), active=False)
    mask_text = t.add("MaskText", mask, rect((0.5, 0.5), (0, 950), (960, 110)),
                      text("Upgrade your fire rate!", 64, 4, 6), active=False)
    refs = {"mask": ref(mask), "maskText": ref(mask_text)}
    specs = [("speed", "SpeedBtn", "icon_speed", "FIRE RATE", "btn_blue", -330),
             ("power", "PowerBtn", "icon_power", "POWER", "btn_red", 0),
             ("offline", "OfflineBtn", "icon_clock", "OFFLINE", "btn_purple", 330)]
    for key, name, icon, title, face, x in specs:
        b = t.add(name, panel, rect((0.5, 0.5), (x, 0), (300, 240)),
                  image(face, True, ray=True), button())
        t.add("ImageBg", b, stretch(), image("btn_gray", True), active=False)
        t.add("Icon", b, rect((0.5, 1), (-92, -24), (88, 88), pivot=(0.5, 1)), image(icon))
        t.add("Title", b, rect((0.5, 1), (40, -22), (200, 50), pivot=(0.5, 1)),
              text(title, 36, 4, 4))
        lvl = t.add("Lvl", b, rect((0.5, 1), (40, -72), (200, 56), pivot=(0.5, 1)),
                    text("Lv.1", 48, 4, 5, GOLD))
        cost = t.add("cost", b, rect((0.5, 0), (0, 22), (260, 84), pivot=(0.5, 0)))
        t.add("Back", cost, stretch(), image("panel_dark", True, [1, 1, 1, 0.55]))
        t.add("Coin", cost, rect((0, 0.5), (8, 0), (72, 72), pivot=(0, 0.5)), image("coin"))
        price = t.add("Price", cost, stretch((36, 0), (-92, 0)), text("100", 52, 4, 5))
        ad = t.add("adupdate", b, rect((0.5, 0), (0, 22), (260, 84), pivot=(0.5, 0)),
                   active=False)
        t.add("Back", ad, stretch(), image("panel_dark", True, [1, 1, 1, 0.55]))
        t.add("Icon", ad, rect((0, 0.5), (8, 0), (80, 80), pivot=(0, 0.5)), image("icon_video"))
        t.add("Label", ad, stretch((36, 0), (-92, 0)), text("FREE", 52, 4, 5))
        refs[key + "Btn"] = ref(b)
        refs[key + "Lvl"] = ref(lvl, "Text")
        refs[key + "Cost"] = ref(price, "Text")
    finger = t.add("GuidFinger", panel, rect((0.5, 0.5), (-190, -95), (130, 156)),
                   image("finger"), active=False)
    refs["guidFinger"] = ref(finger)
    t.nodes[panel]["components"].append({"type": "Upgrade", "fields": refs})
    return panel


def main_ui():
    t = Tpl("main_ui")
    root = t.add("main_ui", -1, stretch())
    gold_counter(t, root, component={"type": "User"})

    t.add("ImageLevel", root, rect((0.5, 1), (0, -190), (440, 120), pivot=(0.5, 1)),
          image("level_badge", True), active=False)
    t.add("LevelText", root, rect((0.5, 1), (0, -190), (440, 120), pivot=(0.5, 1)),
          text("Level 1", 72, 4, 6))

    # The level progress strip; its references are filled in once the nodes exist.
    progress = t.add("LevelProgress", root, rect((0.5, 1), (0, -330), (900, 200), pivot=(0.5, 1)))
    bg = t.add("progressbg", progress, stretch())
    t.add("bar", bg, rect((0.5, 0.5), (0, 0), (780, 52)), image("bar_frame", True))
    fill = t.add("fill", bg, rect((0.5, 0.5), (0, 0), (760, 34)),
                 image("bar_fill_gold", True, type=2, fillMethod=0, fillAmount=0.125))
    node = t.add("levelNode", bg, rect((0.5, 0.5), (0, 0), (900, 150)))
    item = t.add("levelItem", bg, rect((0.5, 0.5), (0, 0), (130, 130)), active=False)
    t.add("imageBg1", item, stretch(), image("node_todo"))
    t.add("imageBg2", item, stretch(), image("node_current"))
    t.add("textLevel", item, stretch((0, 2)), text("1", 56, 4, 5))
    t.add("skeleton", item, stretch(), image("node_boss"), active=False)
    # Places kept for the daily sign-in button and the upgrade panel.
    sign = t.add("SignBtn", root, rect((0, 1), (48, -560), (160, 160), pivot=(0, 1)),
                 image("gift", ray=True), button(), active=False)
    t.add("Label", sign, rect((0.5, 0), (0, -40), (240, 60)), text("DAILY", 44, 4, 5))
    upgrade = upgrade_panel(t, root)
    t.nodes[progress]["components"].append({"type": "LevelProgress", "fields": {
        "imageProgress": ref(fill, "Image"), "signBtn": ref(sign),
        "levelNode": ref(node, "RectTransform"), "levelItem": ref(item, "RectTransform"),
        "upgradePanel": ref(upgrade), "progressbg": ref(bg)}})

    # The settings drawer: a gear, and below it a clipped drawer with four switches that
    # slides down 380 while its background grows from 76 to 412.
    setup = t.add("setup", root, rect((1, 1), (-40, -40), (290, 420), pivot=(1, 1)),
                  {"type": "SetUp"})
    t.add("ImageBg", setup, rect((1, 1), (0, 0), (290, 76), pivot=(1, 1)),
          image("panel_dark", True, [1, 1, 1, 0.9], ray=True))
    clip = t.add("DrawerClip", setup, rect((1, 1), (0, -150), (290, 262), pivot=(1, 1)),
                 {"type": "Mask", "fields": {"showMaskGraphic": False}})
    drawer = t.add("ImageDrawer", clip, rect((0.5, 1), (0, 380), (290, 262), pivot=(0.5, 1)))
    cells = [("AudioBtn", "ui_Sound_1", -68, -6), ("VibrationBtn", "ui_Haptic_1", 68, -6),
             ("RefreshBtn", "btn_refresh", -68, -136), ("PrivaceBtn", "btn_privacy", 68, -136)]
    for name, sprite, x, y in cells:
        t.add(name, drawer, rect((0.5, 1), (x, y), (124, 124), pivot=(0.5, 1)),
              image(sprite, ray=True), button())
    t.add("SetUpBtn", setup, rect((1, 1), (0, 0), (140, 140), pivot=(0.5, 0.5)) | {
        "anchoredPosition": [-70, -70]}, image("btn_settings", ray=True), button())

    shop = t.add("ShopBtn", root, rect((0, 0), (48, 380), (170, 170), pivot=(0, 0)),
                 image("btn_shop", ray=True), button())
    t.add("Label", shop, rect((0.5, 0), (0, -44), (240, 60)), text("SHOP", 44, 4, 5))
    video = t.add("VideoAwardBtn", root, rect((1, 0), (-48, 380), (180, 180), pivot=(1, 0)),
                  image("ui_gatling", ray=True), button(), active=False)
    t.add("GatlingBulletNumTxt", video, rect((0.5, 0), (0, -40), (240, 64)),
          text("200", 48, 4, 5, GOLD), active=False)
    t.add("GatlingBtn", root, rect((1, 0), (-48, 590), (140, 140), pivot=(1, 0)),
          image("ui_gatling", ray=True), button(), active=False)

    guide = t.add("Guide", root, rect((0.5, 0.5), (0, -430), (600, 420)))
    t.add("GuideText", guide, rect((0.5, 1), (0, 0), (800, 90), pivot=(0.5, 1)),
          text("HOLD TO FIRE", 64, 4, 6))
    t.add("FingerImage", guide, rect((0.5, 0.5), (30, -60), (200, 240)), image("finger"))

    hint = t.add("Hint", root, rect((0.5, 0.5), (0, 0), (320, 110)),
                 {"type": "CanvasGroup", "fields": {"blocksRaycasts": False}},
                 {"type": "Hint"}, active=False)
    t.add("GoldImage", hint, rect((0, 0.5), (0, 0), (96, 96), pivot=(0, 0.5)), image("coin"))
    t.add("HintText", hint, stretch((60, 0), (-110, 0)), text("+20", 72, 3, 6, GOLD))

    warn = t.add("ImageBossWarn", root, rect((0.5, 0.5), (0, 330), (360, 316)),
                 image("warning"), active=False)
    t.add("WarnText", warn, rect((0.5, 0), (0, -70), (600, 110)),
          text("BOSS!", 96, 4, 7, [1, 0.35, 0.3, 1]))
    t.write()


def fail_ui():
    t = Tpl("fail_ui")
    root = t.add("fail_ui", -1, stretch(), image(color=[0.06, 0.02, 0.06, 0.8], ray=True),
                 {"type": "Fail"})
    t.add("Glow", root, rect((0.5, 0.5), (0, 250), (1000, 1000)),
          image("glow", color=[1, 0.45, 0.45, 0.55]))
    title_root = t.add("TitleRoot", root, rect((0.5, 1), (0, -250), (900, 230), pivot=(0.5, 1)))
    title = t.add("TitleBg", title_root, rect((0.5, 0.5), (0, 900), (900, 230)),
                  image("ribbon", True, [0.75, 0.75, 0.85, 1]))
    t.add("TitleText", title, stretch((0, 8), (-240, 0)),
          text("DEFEATED", 100, 4, 7, [1, 0.95, 0.9, 1]))
    panel = t.add("Panel", root, rect((0.5, 0.5), (0, -80), (860, 760)),
                  image("panel", True))
    t.add("Caption", panel, rect((0.5, 1), (0, -60), (760, 90), pivot=(0.5, 1)),
          text("CONTINUE?", 64, 4, 0, INK))
    t.add("FlagImage", panel, rect((0.5, 1), (-1400, -290), (260, 260)), image("heart"))
    t.add("Info", panel, rect((0.5, 0), (0, 110), (760, 80)),
          text("Watch a video to get back up", 44, 4, 0, [0.45, 0.42, 0.58, 1]))
    res = t.add("ResurrectBtn", root, rect((0.5, 0.5), (0, -530), (620, 180)),
                image("btn_green", True, ray=True), button(), active=False)
    t.add("Icon", res, rect((0.5, 0.5), (-215, 4), (120, 120)), image("icon_video"))
    t.add("Label", res, rect((0.5, 0.5), (50, 4), (420, 120)), text("REVIVE", 80, 4, 6))
    t.add("Mask", res, stretch(), image("btn_gray", True, [1, 1, 1, 0.82]))
    no = t.add("NoThankBtn", root, rect((0.5, 0.5), (0, -730), (400, 120)),
               image("btn_gray", True, ray=True), button(), active=False)
    t.add("Label", no, stretch(), text("No thanks", 54, 4, 4))
    t.write()


def price_button(t, parent, name, pos, face, label, price):
    b = t.add(name, parent, rect((0.5, 0), pos, (440, 140), pivot=(0.5, 0)),
              image(face, True, ray=True), button())
    t.add("Label", b, rect((0.5, 1), (0, -12), (400, 56), pivot=(0.5, 1)), text(label, 44, 4, 5))
    t.add("Coin", b, rect((0.5, 0), (-70, 16), (60, 60), pivot=(0.5, 0)), image("coin"))
    t.add("Text", b, rect((0.5, 0), (36, 14), (200, 62), pivot=(0.5, 0)),
          text(price, 50, 4, 5, GOLD))
    return b


def shop_ui():
    t = Tpl("shop_ui")
    deep = [0.17, 0.14, 0.33, 1]
    root = t.add("shop_ui", -1, stretch(), image(color=[0, 0, 0, 0], ray=True),
                 {"type": "Shop", "fields": {"isPopUpEffect": True}})
    bg = t.add("BackGround", root, stretch())
    # Header, 3D stage and the lower panel cover the screen between them; the stage is left
    # open for the weapon camera, which draws there under the interface.
    head = t.add("Header", bg, rect((0, 1), (0, 0), (0, 330), pivot=(0.5, 1), amax=(1, 1)),
                 image("white", color=deep))
    title = t.add("TitleBg", head, rect((0.5, 0), (0, 60), (760, 190), pivot=(0.5, 0)),
                  image("ribbon", True, [1, 0.78, 0.3, 1]))
    t.add("TitleText", title, stretch((0, 8), (-240, 0)), text("WEAPONS", 92, 4, 7))
    t.add("CloseBtn", head, rect((1, 0), (-40, 90), (130, 130), pivot=(1, 0)),
          image("btn_close", ray=True), button())
    stage = t.add("WeaponStage", bg, rect((0, 1), (0, -330), (0, 520), pivot=(0.5, 1),
                                           amax=(1, 1)))
    t.add("StageEdge", stage, rect((0, 0), (0, 0), (0, 10), pivot=(0.5, 0), amax=(1, 0)),
          image("white", color=[0.1, 0.08, 0.2, 0.5]))
    t.add("WpNameTxt", stage, rect((0.5, 1), (0, -20), (900, 100), pivot=(0.5, 1)),
          text("Staple Gun", 72, 4, 6))
    # Everything below the stage.
    low = t.add("Lower", bg, rect((0, 0), (0, -425), (0, -850), amax=(1, 1)),
                image("white", color=deep))
    info = t.add("Info", low, rect((0.5, 1), (0, -20), (1000, 230), pivot=(0.5, 1)),
                 image("panel", True))
    for i, (name, label) in enumerate((("SpeedBar", "SPEED"), ("IntervalBar", "RATE"))):
        y = -36 - i * 80
        t.add(label + "Label", info, rect((0, 1), (40, y), (190, 64), pivot=(0, 1)),
              text(label, 44, 3, 0, INK))
        frame = t.add(label + "Frame", info, rect((0, 1), (230, y - 6), (400, 52), pivot=(0, 1)),
                      image("bar_frame", True))
        t.add(name, frame, stretch((0, 0), (-20, -18)),
              image("bar_fill_gold" if i == 0 else "bar_fill", True, type=2, fillMethod=0,
                    fillAmount=0))
    desc = t.add("ImageDescribe", info, rect((1, 0.5), (-30, 0), (300, 180), pivot=(1, 0.5)),
                 image("panel_inner", True))
    t.add("TextDisc", desc, stretch((0, 0), (-30, -20)),
          {"type": "Text", "fields": {
              "text": "UNLOCKED", "fontSize": 40, "alignment": 4, "wrap": True,
              "outlineWidth": 0, "raycastTarget": False, "color": INK}})
    rv = t.add("RVBtn", info, rect((1, 0.5), (-30, 0), (300, 160), pivot=(1, 0.5)),
               image("btn_purple", True, ray=True), button(), active=False)
    t.add("Icon", rv, rect((0.5, 0.5), (-90, 4), (100, 100)), image("icon_video"))
    t.add("Label", rv, rect((0.5, 0.5), (40, 4), (180, 100)), text("GET", 60, 4, 5))
    t.add("Mask", rv, stretch(), image("btn_gray", True, [1, 1, 1, 0.82]), active=False)

    scroll = t.add("Scroll", low, rect((0.5, 1), (0, -265), (1000, 610), pivot=(0.5, 1)))
    view = t.add("Viewport", scroll, stretch(), {"type": "Mask", "fields": {
        "showMaskGraphic": False}}, image("white", ray=True))
    content = t.add("Content", view, rect((0.5, 1), (0, 0), (1000, 610), pivot=(0.5, 1)))
    t.nodes[scroll]["components"].append({"type": "ScrollView", "fields": {
        "content": ref(content, "RectTransform"), "viewport": ref(view, "RectTransform"),
        "horizontal": False, "vertical": True, "movementType": 2}})
    for i in range(9):
        x, y = -330 + (i % 3) * 330, -10 - (i // 3) * 198
        cell = t.add("Item%d" % i, content, rect((0.5, 1), (x, y), (310, 184), pivot=(0.5, 1)),
                     button())
        t.add("ImageBg", cell, stretch(), image("item_bg", True, ray=True, atlas="GUI/shop"))
        t.add("ImageIcon", cell, rect((0.5, 0.5), (0, 0), (240, 144)),
              image("weapon_3", atlas="GUI/shop"))
        mask = t.add("ImageMask", cell, stretch(), image("item_locked", True, atlas="GUI/shop"))
        t.add("ImageLock", mask, rect((0.5, 0.5), (0, 0), (104, 104)),
              image("shop_lock", atlas="GUI/shop"))
        t.add("ImageSelect", cell, stretch(), image("item_selected", True, atlas="GUI/shop"),
              active=False)
    price_button(t, low, "UnLockBtn", (-240, 40), "btn_green", "UNLOCK", "500")
    price_button(t, low, "RDUnLockBtn", (240, 40), "btn_blue", "RANDOM", "300")

    weapons = t.raw("Weapons", root)
    t.raw("weaponCamera", root, {"type": "Camera", "fields": {
        "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 20, "clearFlags": 2,
        "backgroundColor": [0.55, 0.72, 0.95, 1], "depth": 50}})
    del weapons
    t.write()


def weapon_ui():
    t = Tpl("weapon_ui")
    root = t.add("weapon_ui", -1, stretch(), image(color=[0.06, 0.03, 0.12, 0.8], ray=True),
                 {"type": "WeaponUI"})
    t.add("Glow", root, rect((0.5, 0.5), (0, 200), (1000, 1000)),
          image("glow", color=[1, 0.85, 0.45, 0.6]))
    title = t.add("TitleBg", root, rect((0.5, 1), (0, -260), (900, 230), pivot=(0.5, 1)),
                  image("ribbon", True, [1, 0.78, 0.3, 1]))
    t.add("TitleText", title, stretch((0, 8), (-240, 0)), text("SUPER WEAPON", 84, 4, 7))
    panel = t.add("Panel", root, rect((0.5, 0.5), (0, 60), (860, 640)), image("panel", True))
    t.add("Gun", panel, rect((0.5, 0.5), (0, 60), (620, 372)),
          image("weapon_1000", atlas="GUI/shop"))
    t.add("Rounds", panel, rect((0.5, 0), (0, 60), (760, 90)),
          text("+200 ROUNDS", 64, 4, 0, INK))
    t.add("Text_warn", root, rect((0.5, 0.5), (0, -330), (900, 80)),
          text("Watch a video to load the gatling", 44, 4, 4), active=False)
    rv = t.add("RVBtn", root, rect((0.5, 0.5), (0, -500), (620, 180)),
               image("btn_green", True, ray=True), button(), active=False)
    t.add("Icon", rv, rect((0.5, 0.5), (-215, 4), (120, 120)), image("icon_video"))
    t.add("Label", rv, rect((0.5, 0.5), (50, 4), (420, 120)), text("GET IT", 80, 4, 6))
    t.add("Mask", rv, stretch(), image("btn_gray", True, [1, 1, 1, 0.82]), active=False)
    rec = t.add("ReceiveBtn", root, rect((0.5, 0.5), (0, -500), (620, 180)),
                image("btn_green", True, ray=True), button(), active=False)
    t.add("Label", rec, stretch((0, 4)), text("FREE!", 84, 4, 6))
    no = t.add("NoThanksBtn", root, rect((0.5, 0.5), (0, -700), (400, 120)),
               image("btn_gray", True, ray=True), button(), active=False)
    t.add("Label", no, stretch(), text("No thanks", 54, 4, 4))
    t.write()


def sign_panel():
    t = Tpl("SignPanel", "UI")
    root = t.add("SignPanel", -1, stretch(), image(color=[0.06, 0.03, 0.12, 0.8], ray=True))
    title = t.add("TitleBg", root, rect((0.5, 1), (0, -180), (900, 230), pivot=(0.5, 1)),
                  image("ribbon", True, [0.55, 0.8, 1, 1]))
    t.add("TitleText", title, stretch((0, 8), (-240, 0)), text("DAILY REWARD", 84, 4, 7))
    panel = t.add("Panel", root, rect((0.5, 0.5), (0, 40), (980, 1120)), image("panel", True))
    close = t.add("btnClose", panel, rect((1, 1), (10, 10), (130, 130), pivot=(0.5, 0.5)),
                  image("btn_close", ray=True), button())

    def day_cell(name, parent, pos, size, day, special=False):
        c = t.add(name, parent, rect((0.5, 1), pos, size, pivot=(0.5, 1)))
        t.add("ImageBg1", c, stretch(), image("panel_inner", True))
        t.add("ImageBg2", c, stretch(), image("panel_inner", True, [0.7, 1, 0.72, 1]),
              active=False)
        t.add("LabelDay", c, rect((0.5, 1), (0, -12), (size[0], 56), pivot=(0.5, 1)),
              text("Day%d" % day if not special else "Day7", 42, 4, 0, INK))
        gold = t.add("ImageGold", c, rect((0.5, 0.5), (0, -4), (110, 110)), image("coin"))
        t.add("LabelCount", gold, rect((0.5, 0), (0, -58), (size[0], 56), pivot=(0.5, 0)),
              text("100", 44, 4, 4, GOLD))
        icon = (360, 216) if special else (size[0] - 60, (size[0] - 60) * 0.6)
        t.add("ImageIcon", c, rect((0.5, 0.5), (0, -20), icon),
              image("weapon_2", atlas="GUI/shop", preserveAspect=True), active=False)
        if special:
            t.add("ImageSpecial", c, rect((0.5, 0.5), (0, 0), (160, 160)), image("gift"))
            t.add("LabelDesc", c, rect((0.5, 0), (0, 14), (size[0], 50), pivot=(0.5, 0)),
                  text("A new weapon!", 36, 4, 0, INK))
        t.add("ImageOk", c, rect((0.5, 0.5), (0, -10), (110, 110)), image("icon_check"),
              active=False)
        return c

    for d in range(6):
        x, y = -310 + (d % 3) * 310, -60 - (d // 3) * 300
        day_cell("Day%d" % (d + 1), panel, (x, y), (290, 280), d + 1)
    day_cell("Day7", panel, (0, -680), (910, 300), 7, special=True)
    get = t.add("btnGet", root, rect((0.5, 0.5), (0, -640), (560, 170)),
                image("btn_green", True, ray=True), button())
    t.add("Label", get, stretch((0, 4)), text("COLLECT", 80, 4, 6))
    get_close = t.add("btnGetClose", root, rect((0.5, 0.5), (0, -640), (560, 170)),
                      image("btn_blue", True, ray=True), button(), active=False)
    t.add("Label", get_close, stretch((0, 4)), text("OK", 80, 4, 6))
    t.nodes[root]["components"].append({"type": "SignUI", "fields": {
        "btnClose": ref(close), "btnGet": ref(get), "btnGetClose": ref(get_close)}})
    t.write()


def offline_panel():
    t = Tpl("OfflinePanel", "UI")
    root = t.add("OfflinePanel", -1, stretch(), image(color=[0.06, 0.03, 0.12, 0.8], ray=True))
    title = t.add("TitleBg", root, rect((0.5, 1), (0, -300), (900, 230), pivot=(0.5, 1)),
                  image("ribbon", True, [0.75, 0.6, 1, 1]))
    t.add("TitleText", title, stretch((0, 8), (-240, 0)), text("WELCOME BACK", 84, 4, 7))
    panel = t.add("Panel", root, rect((0.5, 0.5), (0, 60), (860, 620)), image("panel", True))
    t.add("Caption", panel, rect((0.5, 1), (0, -50), (760, 80), pivot=(0.5, 1)),
          text("While you were away", 52, 4, 0, INK))
    t.add("Clock", panel, rect((0.5, 0.5), (-210, 10), (150, 150)), image("icon_clock"))
    t.add("Coin", panel, rect((0.5, 0.5), (-40, 10), (140, 140)), image("coin"))
    count = t.add("labelCount", panel, rect((0.5, 0.5), (170, 10), (300, 120)),
                  text("0", 88, 3, 6, GOLD))
    close = t.add("closeBtn", panel, rect((1, 1), (10, 10), (130, 130), pivot=(0.5, 0.5)),
                  image("btn_close", ray=True), button(), active=False)
    dbl = t.add("getDoubleBtn", root, rect((0.5, 0.5), (0, -420), (620, 180)),
                image("btn_green", True, ray=True), button())
    t.add("Icon", dbl, rect((0.5, 0.5), (-215, 4), (120, 120)), image("icon_video"))
    t.add("Label", dbl, rect((0.5, 0.5), (50, 4), (420, 120)), text("COLLECT x2", 68, 4, 6))
    t.add("Mask", dbl, stretch(), image("btn_gray", True, [1, 1, 1, 0.82]), active=False)
    get = t.add("getBtn", root, rect((0.5, 0.5), (0, -620), (400, 120)),
                image("btn_gray", True, ray=True), button())
    t.add("Label", get, stretch(), text("Collect", 54, 4, 4))
    t.nodes[root]["components"].append({"type": "Offline", "fields": {
        "labelCount": ref(count), "getBtn": ref(get), "getDoubleBtn": ref(dbl),
        "closeBtn": ref(close)}})
    t.write()


def reward_panel():
    t = Tpl("RewardPanel", "UI")
    root = t.add("RewardPanel", -1, stretch())
    icon = t.add("imageIcon", root, rect((0.5, 0.5), (0, 0), (96, 96)), image("coin"),
                 active=False)
    t.nodes[root]["components"].append({"type": "RewardUI", "fields": {"imageIcon": ref(icon)}})
    t.write()


def select_lv_ui():
    t = Tpl("select_lv_ui")
    root = t.add("select_lv_ui", -1, stretch(), image(color=[0.06, 0.03, 0.12, 0.85], ray=True),
                 {"type": "SelectLv"})
    title = t.add("TitleBg", root, rect((0.5, 1), (0, -140), (900, 200), pivot=(0.5, 1)),
                  image("ribbon", True, [0.6, 0.9, 0.7, 1]))
    t.add("TitleText", title, stretch((0, 8), (-240, 0)), text("TESTER", 84, 4, 7))
    panel = t.add("Panel", root, rect((0.5, 0.5), (0, -20), (980, 1280)), image("panel", True))
    t.add("CloseBtn", panel, rect((1, 1), (10, 10), (130, 130), pivot=(0.5, 0.5)),
          image("btn_close", ray=True), button())
    t.add("ABValueText", panel, rect((0.5, 1), (0, -50), (900, 70), pivot=(0.5, 1)),
          text("311111", 48, 4, 0, INK))
    rows = [("Lv", "LEVEL", "12", 1), ("Gold", "GOLD", "500", 1), ("Gun", "WEAPON", "4", 1),
            ("AB", "A/B", "311111", 0)]
    for i, (key, label, hint, integer) in enumerate(rows):
        y = (360, 120, -120, -440)[i]
        t.add(key + "Label", panel, rect((0, 0.5), (40, y + 70), (400, 60), pivot=(0, 0.5)),
              text(label, 44, 3, 0, INK))
        holder = t.add("InputField%s_TF" % key, panel,
                       rect((0, 0.5), (40, y), (560, 120), pivot=(0, 0.5)))
        field = t.add("InputField", holder, stretch(), image("panel_inner", True, ray=True))
        shown = t.add("Text", field, stretch((0, 0), (-40, 0)), text("", 56, 3, 0, INK))
        holder_text = t.add("Placeholder", field, stretch((0, 0), (-40, 0)),
                            text(hint, 56, 3, 0, [0.6, 0.58, 0.7, 1]))
        t.nodes[field]["components"].append({"type": "InputField", "fields": {
            "textComponent": ref(shown, "Text"), "placeholder": ref(holder_text, "Text"),
            "characterValidation": integer, "characterLimit": 16}})
        b = t.add("Sure%sBtn" % key, panel, rect((1, 0.5), (-40, y), (300, 120), pivot=(1, 0.5)),
                  image("btn_green", True, ray=True), button())
        t.add("Label", b, stretch(), text("OK", 56, 4, 5))
    tog = t.add("ToggleGun_TF", panel, rect((0, 0.5), (40, -250), (600, 100), pivot=(0, 0.5)))
    box = t.add("Toggle", tog, rect((0, 0.5), (0, 0), (90, 90), pivot=(0, 0.5)),
                image("toggle_box", ray=True))
    check = t.add("Check", box, stretch(), image("toggle_check"))
    t.nodes[box]["components"].append({"type": "Toggle", "fields": {
        "isOn": False, "graphic": ref(check, "Image")}})
    t.add("Label", tog, rect((0, 0.5), (110, 0), (480, 80), pivot=(0, 0.5)),
          text("All weapons", 44, 3, 0, INK))
    t.add("HintText", root, rect((0.5, 0.5), (0, 0), (900, 80)),
          text("", 48, 4, 5, [0.45, 1, 0.5, 1]), active=False)
    t.write()


if __name__ == "__main__":
    main_ui()
    fail_ui()
    shop_ui()
    weapon_ui()
    sign_panel()
    offline_panel()
    reward_panel()
    select_lv_ui()
