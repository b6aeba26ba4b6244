#!/usr/bin/env python3
"""A static server for the page's tests: python's own, each answer with the headers given.

Usage: static_server.py DIR [NAME: VALUE]...

It serves DIR on a free port of 127.0.0.1 and writes "port N" and a newline once it listens.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extra = []

    def end_headers(self):
        for name, value in self.extra:
            self.send_header(name, value)
        super().end_headers()


def main(directory, headers):
    Handler.extra = [tuple(part.strip() for part in h.split(':', 1)) for h in headers]
    handler = functools.partial(Handler, directory=directory)
    with http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler) as server:
        print(f'port {server.server_address[1]}', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
