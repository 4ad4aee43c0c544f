#!/usr/bin/env python3
"""The web version played with fingers in headless Chromium (touch emulation, WebGL 2 on SwiftShader):

    web_test.py SITE [--shots DIR]

consent -> menu -> episode -> level 1 -> move with the stick, turn with the look area, fire; the
sound starts on the first touch; the bot plays level 1 on the browser's navigation mesh and hits an
enemy; a screenshot at each step, none of them flat; coins earned are still there after the page
reloads; a damaged saved state is set aside as on the desktop. Prints the page's load time to its
first frame, the site's compressed size and, with --native, the frame time of mode 1 level 24 with
the bot beside the native headless game's. Exits non-zero on the first failed step.
"""
import argparse
import base64
import gzip
import json
import os
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError  # noqa: E402

# Where things are on the screen, as fractions of the page (a landscape phone, 844x390).
PLACES = {
    "consent yes": (0.429, 0.690),
    "menu play": (0.109, 0.364),
    "menu daily reward": (0.109, 0.630),
    "reward day 1": (0.307, 0.436),
    "reward close": (0.500, 0.633),
    "episode 1": (0.343, 0.538),
    "level 1": (0.306, 0.375),
    "continue": (0.923, 0.938),  # the level list's CONTINUE and the gun shop's PLAY
    "start": (0.500, 0.777),
    "ad close": (0.968, 0.069),  # the X of a full-screen ad
    "stick": (0.073, 0.841),
    "look": (0.600, 0.450),
    "fire": (0.945, 0.880),
}
STORE = "/data/prefs.sqlite3"
# Counts the sound buffers the game's mixer fills for Web Audio, and those that are not silence.
COUNT_SOUND = """(() => {
  const node = Module.SDL2.audio.scriptProcessorNode, feed = node.onaudioprocess;
  window.outpostSound = { buffers: 0, loud: 0 };
  node.onaudioprocess = (e) => {
    feed(e);
    outpostSound.buffers++;
    if (e.outputBuffer.getChannelData(0).some((v) => Math.abs(v) > 1e-4)) outpostSound.loud++;
  };
  return true; })()"""


class StepFailed(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def png_pixels(png):
    """Decodes the 8-bit RGB(A) PNGs Chromium writes: (width, height, channels, rows of bytes)."""
    pos, chunks, width = 8, [], 0
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        data = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", data[:10])
            if depth != 8 or colour not in (2, 6):
                raise StepFailed(f"screenshot: unexpected PNG format (depth {depth}, colour {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            chunks.append(data)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up, corner = prev[x], prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def region(shot, box, step=2):
    """The RGB values inside `box` (fractions x0, y0, x1, y1), every `step`-th pixel."""
    width, height, channels, rows = shot
    x0, y0, x1, y1 = int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)
    return [rows[y][x * channels:x * channels + 3] for y in range(y0, y1, step) for x in range(x0, x1, step)]


def flat(shot):
    """A frame of one colour (give or take noise): nothing was drawn."""
    pixels = region(shot, (0, 0, 1, 1), step=8)
    lo = [min(p[c] for p in pixels) for c in range(3)]
    hi = [max(p[c] for p in pixels) for c in range(3)]
    return max(h - l for h, l in zip(hi, lo)) < 24


def changed(a, b, box=(0, 0, 1, 1), threshold=0.02):
    """Whether more than `threshold` of the pixels in `box` differ clearly between two frames."""
    pa, pb = region(a, box), region(b, box)
    differ = sum(1 for x, y in zip(pa, pb) if max(abs(x[c] - y[c]) for c in range(3)) > 30)
    return differ / max(1, len(pa)) > threshold


class WebTest:
    def __init__(self, browser, url, shots):
        self.b, self.url, self.shots, self.count, self.passed = browser, url, shots, 0, 0

    def at(self, place):
        fx, fy = PLACES[place]
        return fx * self.b.width, fy * self.b.height

    def shot(self, name):
        """A screenshot of this step, saved, which must not be flat."""
        self.count += 1
        png = self.b.screenshot(os.path.join(self.shots, f"{self.count:02d}-{name}.png"))
        frame = png_pixels(png)
        if flat(frame):
            raise StepFailed(f"{name}: the screen is flat (nothing drawn)")
        return frame

    def tap(self, place, settle):
        self.b.tap(*self.at(place))
        self.b.pump(settle)

    def close_ads(self):
        """Closes full-screen ads that opened and are still open, with their X, as a player would."""
        for _ in range(3):
            opened = sum(1 for m in self.b.messages if "interstitial" in m and m.endswith(": opening"))
            closed = sum(1 for m in self.b.messages if "interstitial" in m and m.endswith(": closed"))
            if opened <= closed:
                return
            self.tap("ad close", 2)
        raise StepFailed("an ad stayed open after three taps on its X")

    def tap_until_changed(self, place, box, name, tries=4):
        """Taps `place` until the screen inside `box` changes: a slow software-rendered frame may
        still be showing the button's fade-in when the first tap lands."""
        before = png_pixels(self.b.screenshot(os.path.join(self.shots, "before.png")))
        for _ in range(tries):
            self.tap(place, 3)
            if changed(before, png_pixels(self.b.screenshot(os.path.join(self.shots, "before.png"))), box):
                return
        raise StepFailed(f"{name}: {tries} taps changed nothing on the screen")

    def step(self, name, fn):
        started = time.time()
        fn()
        self.passed += 1
        print(f"  ok  {name} ({time.time() - started:.1f} s)", flush=True)

    def store_values(self):
        """The saved store's rows as the game wrote them to its data folder, read with SQLite."""
        data = self.b.evaluate(f"""(() => {{
            const out = {{}};
            for (const name of FS.readdir('/data')) {{
              if (name.startsWith('prefs.sqlite3') && !name.includes('.corrupt'))
                out[name] = btoa(String.fromCharCode.apply(null, Array.from(FS.readFile('/data/' + name))));
            }}
            return out; }})()""")
        if "prefs.sqlite3" not in data:
            raise StepFailed("the data folder has no store")
        with tempfile.TemporaryDirectory() as folder:
            for name, body in data.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(base64.b64decode(body))
            with sqlite3.connect(os.path.join(folder, "prefs.sqlite3")) as db:
                return dict(db.execute("SELECT key, value FROM prefs"))

    def persisted(self):
        """How many copies of the data folder the page has made to IndexedDB so far."""
        return self.b.evaluate("window.outpostPersisted || 0")

    def wait_persisted(self, seen, ask=False):
        """Waits for a copy to IndexedDB after the `seen`-th to finish, none pending. The game asks
        for one after each commit; `ask` asks as well (for files the test wrote itself)."""
        if ask:
            self.b.evaluate("Module.outpostPersist()")
        self.b.wait_for(f"(window.outpostPersisted || 0) > {seen} && !window.outpostSyncing", 30,
                        "the data folder to reach IndexedDB")

    def load_page(self, first, query=""):
        """Opens (or reloads) the page; returns seconds from the request to its first drawn frame."""
        start = time.time()
        mark = len(self.b.messages)
        if first or query:
            self.b.navigate(self.url + query)
        else:
            self.b.reload()
        self.b.wait_for_log("render: OpenGL", 120, mark)
        while time.time() - start < 120:
            png = self.b.screenshot(os.path.join(self.shots, "loading.png"))
            if not flat(png_pixels(png)):
                return time.time() - start
            self.b.pump(0.1)
        raise StepFailed("the page drew nothing in 120 s")

    def run(self):
        b = self.b
        state = {}

        def open_page():
            state["load"] = self.load_page(first=True)
            b.pump(3)
            state["consent"] = self.shot("consent")

        def consent():
            self.tap("consent yes", 4)
            state["menu"] = self.shot("menu")
            if not changed(state["consent"], state["menu"]):
                raise StepFailed("consent: YES left the consent screen as it was")

        def resize():
            # A smaller screen at a higher pixel ratio: the canvas follows in device pixels and the
            # menu is laid out anew; then back to the phone.
            b.set_screen(640, 360, 1.5)
            b.pump(4)
            size = b.evaluate("[Module.canvas.width, Module.canvas.height]")
            self.shot("resized")
            b.set_screen(b.width, b.height, 1)
            b.pump(4)
            if size != [960, 540]:
                raise StepFailed(f"resize: the canvas is {size[0]}x{size[1]}, not 960x540 (640x360 at ratio 1.5)")
            if changed(state["menu"], self.shot("menu-again"), threshold=0.3):
                raise StepFailed("resize: the menu did not come back as it was at the phone's size")

        def earn_coins():
            before = self.store_values().get("Coins")
            state["copies"] = self.persisted()
            self.tap("menu daily reward", 4)
            self.shot("daily-reward")
            self.tap("reward day 1", 3)
            self.shot("coins-earned")
            now = self.store_values().get("Coins")
            if before is None or now is None or now <= before:
                raise StepFailed(f"daily reward: the saved coins went from {before} to {now}")
            state["coins"] = now
            self.tap("reward close", 2)

        def sound():
            # A phone's browser holds sound back until a touch; the page resumes it on the touch,
            # and the game's mixer fills the buffers (the menu's button sounds). Headless Chromium
            # may start it running, so it is held back here first, as a phone would hold it.
            held = b.evaluate("Module.SDL2.audioContext.suspend().then(() => Module.SDL2.audioContext.state)")
            if held != "suspended":
                raise StepFailed(f"sound: the audio could not be held back ({held})")
            b.evaluate(COUNT_SOUND)
            self.tap("menu daily reward", 2)
            now = b.evaluate("Module.SDL2.audioContext.state")
            if now != "running":
                raise StepFailed(f"sound: after a touch the audio is '{now}', not running")
            self.tap("reward close", 2)
            heard = b.evaluate("outpostSound")
            if heard["buffers"] == 0 or heard["loud"] == 0:
                raise StepFailed(f"sound: the mixer filled {heard['buffers']} buffers, {heard['loud']} of them "
                                 "not silent, over two button taps")

        def reload_keeps_coins():
            self.wait_persisted(state["copies"])
            self.load_page(first=False)
            b.pump(3)
            self.shot("reloaded")
            after = self.store_values().get("Coins")
            if after != state["coins"]:
                raise StepFailed(f"reload: the coins are {after}, not the {state['coins']} earned")
            self.tap("consent yes", 4)

        def to_level():
            self.tap("menu play", 4)
            episodes = self.shot("episodes")
            self.tap("episode 1", 4)
            levels = self.shot("levels")
            if not changed(episodes, levels):
                raise StepFailed("episode: tapping episode 1 did not open its levels")
            self.tap("level 1", 2)
            self.tap("continue", 6)
            self.close_ads()  # online, the gun shop may open with one
            self.shot("gun-shop")
            mark = len(b.messages)
            self.tap("continue", 0)
            b.wait_for_log("Episode1 Level No1", 120, mark)
            b.pump(4)
            self.close_ads()
            self.shot("level-1")
            self.tap_until_changed("start", (0.35, 0.70, 0.65, 0.85), "start")
            b.pump(1)
            state["playing"] = self.shot("playing")

        def move():
            stick = self.at("stick")
            b.drag(stick, (stick[0], stick[1] - 60), seconds=0.5, hold_end=2.5)
            state["moved"] = self.shot("moved")
            if not changed(state["playing"], state["moved"], box=(0.25, 0.1, 0.75, 0.6)):
                raise StepFailed("stick: pushing it forward did not move the view")

        def turn():
            look = self.at("look")
            b.drag(look, (look[0] + 120, look[1] + 30), seconds=1.0)
            b.pump(1)
            state["turned"] = self.shot("turned")
            if not changed(state["moved"], state["turned"], box=(0.25, 0.1, 0.75, 0.6)):
                raise StepFailed("look area: dragging did not turn the view")

        def fire():
            ammo_box = (0.42, 0.83, 0.58, 0.93)
            before = state["turned"]
            fire_at = self.at("fire")
            for _ in range(3):
                b.tap(*fire_at, hold=0.15)
                b.pump(0.6)
            after = self.shot("fired")
            if not changed(before, after, box=ammo_box, threshold=0.01):
                raise StepFailed("fire: the ammunition count did not change")
            # The game runs one frame per animation frame: count them for a while (a figure, no test).
            b.evaluate("window.outpostFrames = 0; (function count() { window.outpostFrames++; "
                       "requestAnimationFrame(count); })()")
            b.pump(5)
            state["level fps"] = b.evaluate("window.outpostFrames") / 5

        def bot_hits():
            # The bot plays level 1 through the touch controls, against enemies that walk the
            # navigation mesh the browser baked; a kill pays its coins at once, as the HUD shows.
            before = self.store_values().get("Coins", 0)
            mark = len(b.messages)
            self.load_page(first=False, query="?mode=1&level=1&autoplay")
            b.wait_for_log("Episode1 Level No1", 120, mark)
            end = time.time() + 150
            while time.time() < end and self.store_values().get("Coins", 0) <= before:
                b.pump(2)
            self.shot("bot-hit")
            after = self.store_values().get("Coins", 0)
            lost = [m for m in b.messages[mark:] if "navigation" in m.lower() and "warn" in m.lower()
                    or "can't find Navmesh" in m or "not near the navigation mesh" in m]
            if lost:
                raise StepFailed(f"navigation: {lost[0]}")
            meshes = b.evaluate("FS.readdir('/data').filter((n) => n.startsWith('navmesh-'))"
                                ".map((n) => FS.stat('/data/' + n).size)")
            if not meshes or min(meshes) <= 0:
                raise StepFailed(f"navigation: no baked navigation mesh in the data folder ({meshes})")
            if after <= before:
                raise StepFailed(f"hit: the bot's shots paid no kill in 150 s (coins {before} -> {after})")

        def quarantine():
            # Damage the saved file under the game, copy it to IndexedDB, and reload: the game must
            # set it aside and start afresh, as on the desktop.
            b.evaluate(f"""(() => {{
                for (const name of FS.readdir('/data'))
                  if (name.startsWith('prefs.sqlite3')) FS.unlink('/data/' + name);
                FS.writeFile('{STORE}', 'this is not a database, it is a note left by a test '.repeat(40));
              }})()""")
            self.wait_persisted(self.persisted(), ask=True)
            mark = len(b.messages)
            self.load_page(first=True)
            line = b.wait_for_log("is not a readable store", 60, mark)
            b.pump(3)
            self.shot("quarantined")
            names = b.evaluate("FS.readdir('/data')")
            if not any(".corrupt-" in n for n in names):
                raise StepFailed(f"quarantine: no file set aside in /data ({names}); log: {line}")

        for name, fn in (("open the page", open_page), ("consent", consent), ("resize", resize),
                         ("earn coins", earn_coins), ("sound starts on the first touch", sound),
                         ("reload keeps the coins", reload_keeps_coins), ("menu to level 1", to_level),
                         ("move with the stick", move), ("turn with the look area", turn), ("fire", fire),
                         ("the bot hits an enemy on the navigation mesh", bot_hits),
                         ("a damaged store is set aside", quarantine)):
            self.step(name, fn)
        return state


def frame_ms_in_browser(test, query, seconds=10):
    """Milliseconds a frame of the level in `query`, played by the bot in the page (one game frame
    per animation frame), after a few seconds to settle."""
    b, mark = test.b, len(test.b.messages)
    test.load_page(first=True, query=query)
    b.wait_for_log("Level No", 120, mark)
    b.pump(5)
    b.evaluate("window.outpostFrames = 0; (function count() { window.outpostFrames++; "
               "requestAnimationFrame(count); })()")
    started = time.time()
    b.pump(seconds)
    frames = b.evaluate("window.outpostFrames")
    test.shot("level-24-bot")
    return 1000 * (time.time() - started) / max(1, frames)


def frame_ms_native(native, args, frames=900):
    """The native headless game's mean frame time (nothing drawn) for the same level and bot."""
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([native, "--headless", *args, "--frames", str(frames), "--data-dir", data],
                             capture_output=True, text=True, timeout=300).stdout
    report = json.loads(next(line for line in out.splitlines() if line.startswith("{")))
    return report["frame_ms"]["mean"]


def site_size(site):
    """Bytes of the site as served (gzip, level 6) and raw."""
    raw = packed = 0
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
            raw += len(body)
            packed += len(gzip.compress(body, compresslevel=6))
    return raw, packed


def main():
    parser = argparse.ArgumentParser(description="Plays the web build in headless Chromium with touch.")
    parser.add_argument("site", help="the site folder (build-web/site)")
    parser.add_argument("--shots", default=None, help="folder for the screenshots (default: a temporary one)")
    parser.add_argument("--native", default=None,
                        help="the native game (build/src/app/outpost): also measure mode 1 level 24 with the bot "
                             "in the browser beside it")
    args = parser.parse_args()
    shots = args.shots or tempfile.mkdtemp(prefix="outpost-web-shots-")
    os.makedirs(shots, exist_ok=True)
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "serve.py"), args.site,
                               "--port", str(port)], stdout=subprocess.DEVNULL)
    browser = test = None
    try:
        browser = Browser(scale=1)
        print(f"Web test: {args.site} in headless Chromium, screenshots in {shots}", flush=True)
        test = WebTest(browser, f"http://127.0.0.1:{port}/", shots)
        state = test.run()
        raw, packed = site_size(args.site)
        print(f"page load to first frame: {state['load']:.1f} s; level 1 at {state['level fps']:.1f} frames/s "
              f"(software rendering); site {raw / 1e6:.1f} MB, {packed / 1e6:.1f} MB compressed (gzip)")
        if args.native:
            web_ms = frame_ms_in_browser(test, "?mode=1&level=24&autoplay")
            native_ms = frame_ms_native(args.native, ["--mode", "1", "--level", "24", "--autoplay"])
            print(f"mode 1 level 24 with the bot: {web_ms:.1f} ms a frame in the browser (SwiftShader), "
                  f"{native_ms:.3f} ms native headless (nothing drawn): ratio {web_ms / native_ms:.0f}")
        print(f"{test.passed} passed, 0 failed")
        return 0
    except (StepFailed, BrowserError) as e:
        print(f"FAILED: {e}", file=sys.stderr)
        if browser:
            tail = [m for m in browser.messages if "physics fell behind" not in m][-25:]
            print("The page's last lines:\n  " + "\n  ".join(tail), file=sys.stderr)
        print(f"{test.passed if test else 0} passed, 1 failed", file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    sys.exit(main())
