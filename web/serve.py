#!/usr/bin/env python3
"""Serves the built site on loopback only, with the types that module
scripts and WebAssembly need.  Usage: serve.py DIRECTORY [PORT] [--quiet]

Only files are served: a directory gives its index.html or 404, never a
listing, and a path that cannot name a file of the site (a NUL, an escape
that is not UTF-8, a way out of the directory) gives 400."""
import functools
import http.server
import os
import posixpath
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".css": "text/css",
        ".wasm": "application/wasm",
        ".png": "image/png",
    }

    def send_head(self):
        problem = self.path_problem()
        if problem:
            self.send_error(400, problem)
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path) and not os.path.isfile(os.path.join(path, "index.html")):
            self.send_error(404, "No such file")
            return None
        try:
            return super().send_head()
        except (OSError, ValueError):
            self.send_error(404, "No such file")
            return None

    def path_problem(self):
        """What keeps the request's path from naming a file, or ''."""
        raw = urllib.parse.urlsplit(self.path).path
        try:
            path = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            return "Bad escape in path"
        if not path.startswith("/"):
            return "Bad path"
        if any(ord(c) < 0x20 or ord(c) == 0x7F for c in path):
            return "Control character in path"
        parts = path.split("/")
        if ".." in parts or "\\" in path:
            return "Bad path"
        if posixpath.normpath(path) != path.rstrip("/") and path != "/":
            return "Bad path"
        return ""

    def list_directory(self, path):
        self.send_error(404, "No such file")
        return None

    def end_headers(self):
        # Every reload gets the files as built.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if "--quiet" not in sys.argv:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page closed or a worker ended while a file was on its way.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        # Anything else is one line, never a traceback.
        print(f"serve.py: {client_address[0]}: {sys.exc_info()[1]!r}", file=sys.stderr)


def main():
    args = [a for a in sys.argv[1:] if a != "--quiet"]
    if not 1 <= len(args) <= 2:
        print("usage: serve.py DIRECTORY [PORT] [--quiet]", file=sys.stderr)
        sys.exit(2)
    directory = args[0]
    port = int(args[1]) if len(args) > 1 else 8000
    handler = functools.partial(Handler, directory=directory)
    with Server(("127.0.0.1", port), handler) as server:
        print(f"serving {directory} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
