#!/usr/bin/env python3
"""Serves the web build's site folder.

    serve.py SITE [--port N] [--bind ADDRESS]

Binds to 127.0.0.1 unless --bind names another address (0.0.0.0 for a phone on the same network).
Files go out gzip-compressed when the browser accepts it (the wasm and its data shrink to a third),
with the types browsers need for streaming compilation and the web app manifest.
"""
import argparse
import gzip
import http.server
import os
import subprocess
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".data": "application/octet-stream",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    compressed = {}  # path -> (mtime, gzip bytes), made once per file version
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if os.environ.get("OUTPOST_SERVE_LOG"):
            super().log_message(fmt, *args)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        # The site folder only: translate_path already drops '..' and absolute parts.
        if not os.path.isfile(path) or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().send_head()
        body = self.gzipped(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return BodyReader(body)

    def gzipped(self, path):
        mtime = os.path.getmtime(path)
        with self.lock:
            known = self.compressed.get(path)
            if known and known[0] == mtime:
                return known[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=6)
        with self.lock:
            self.compressed[path] = (mtime, body)
        return body


class BodyReader:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def lan_address():
    """This machine's first global IPv4 address, the one a phone on the same network opens."""
    try:
        out = subprocess.run(["ip", "-4", "-o", "addr", "show", "scope", "global"], capture_output=True,
                             text=True, check=False).stdout
    except OSError:
        return None
    for line in out.splitlines():
        fields = line.split()
        if "inet" in fields:
            return fields[fields.index("inet") + 1].split("/")[0]
    return None


def main():
    parser = argparse.ArgumentParser(description="Serves the web build of Outpost.")
    parser.add_argument("site", help="the site folder (build-web/site)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        parser.error(f"{args.site}: no index.html (build it with scripts/web/build.sh)")
    handler = lambda *a, **k: SiteHandler(*a, directory=args.site, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    port = server.server_address[1]
    print(f"Outpost is served at http://127.0.0.1:{port}/", flush=True)
    if args.bind in ("0.0.0.0", ""):
        lan = lan_address()
        if lan:
            print(f"On a phone on the same network, open http://{lan}:{port}/", flush=True)
    elif args.bind != "127.0.0.1":
        print(f"On a phone on the same network, open http://{args.bind}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
