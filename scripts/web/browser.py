"""Headless Chromium driven through the DevTools protocol, as a phone: touch emulation, a
landscape phone-sized screen, WebGL 2 on SwiftShader. Used by the web tests (web_test.py)."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

# A phone held sideways: CSS pixels and device pixel ratio.
PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True}


class BrowserError(RuntimeError):
    pass


class Browser:
    def __init__(self, width=PHONE["width"], height=PHONE["height"], scale=PHONE["deviceScaleFactor"]):
        self.profile = tempfile.mkdtemp(prefix="outpost-chromium-")
        self.port_file = os.path.join(self.profile, "DevToolsActivePort")
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--use-gl=angle",
             "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-first-run", "--mute-audio",
             "--autoplay-policy=user-gesture-required", f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", "--remote-allow-origins=*", f"--window-size={width},{height}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.messages = []  # the page's console, in order
        self.next_id = 0
        self.ws = websocket.create_connection(self._page_socket(), timeout=120, suppress_origin=True)
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.set_screen(width, height, scale)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.width, self.height = width, height

    def set_screen(self, width, height, scale):
        """The emulated phone's screen, held sideways: CSS pixels and device pixel ratio."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})

    def _page_socket(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            if os.path.exists(self.port_file):
                with open(self.port_file) as f:
                    lines = f.read().split()
                if lines:
                    port = lines[0]
                    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json") as r:
                        for target in json.load(r):
                            if target["type"] == "page":
                                return target["webSocketDebuggerUrl"]
            if self.process.poll() is not None:
                raise BrowserError("chromium exited at start")
            time.sleep(0.1)
        raise BrowserError("chromium did not open its DevTools port in 30 s")

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
            shutil.rmtree(self.profile, ignore_errors=True)

    # ---- protocol ----
    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mine:
                if "error" in msg:
                    raise BrowserError(f"{method}: {msg['error'].get('message')}")
                return msg.get("result", {})
            self._event(msg)

    def _event(self, msg):
        method = msg.get("method")
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"])
            self.messages.append(text)
        elif method == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            self.messages.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise BrowserError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def pump(self, seconds):
        """Lets the page run, collecting its console, for `seconds`."""
        end = time.time() + seconds
        self.ws.settimeout(0.05)
        try:
            while time.time() < end:
                try:
                    self._event(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(120)

    def wait_for(self, expression, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            if self.evaluate(expression):
                return
            self.pump(0.2)
        raise BrowserError(f"timed out after {timeout} s waiting for {what}")

    def wait_for_log(self, needle, timeout, start=0):
        """Waits for a console line containing `needle` at or after message index `start`."""
        end = time.time() + timeout
        while time.time() < end:
            for text in self.messages[start:]:
                if needle in text:
                    return text
            self.pump(0.2)
        raise BrowserError(f"timed out after {timeout} s waiting for the log line '{needle}'")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=True)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        png = base64.b64decode(data)
        with open(path, "wb") as f:
            f.write(png)
        return png

    # ---- touch, in CSS pixels of the page ----
    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])

    def tap(self, x, y, hold=0.1):
        self.touch("touchStart", [(0, (x, y))])
        self.pump(hold)
        self.touch("touchEnd", [])
        self.pump(0.1)

    def drag(self, start, end, seconds=0.6, steps=12, finger=0, hold_end=0.0):
        """One finger from `start` to `end` over `seconds`, then up (after `hold_end`)."""
        self.touch("touchStart", [(finger, start)])
        for i in range(1, steps + 1):
            t = i / steps
            self.pump(seconds / steps)
            self.touch("touchMove", [(finger, (start[0] + (end[0] - start[0]) * t,
                                               start[1] + (end[1] - start[1]) * t))])
        self.pump(hold_end)
        self.touch("touchEnd", [])
        self.pump(0.1)
