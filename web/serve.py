#!/usr/bin/env python3
"""Serves the game's static site: a file's precompressed .br or .gz sibling
when the browser accepts that encoding, the WebAssembly type, no caching by
the browser itself (the service worker keeps the offline copy)."""
import argparse
import http.server
import os
import sys

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html; charset=utf-8',
         '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.png': 'image/png',
         '.data': 'application/octet-stream', '.css': 'text/css'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?')[0].endswith('/'):
                self.send_response(301)
                self.send_header('Location', self.path.split('?')[0] + '/')
                self.end_headers()
                return None
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = [e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')]
        chosen, encoding = path, None
        for enc, ext in (('br', '.br'), ('gzip', '.gz')):
            if enc in accepted and os.path.isfile(path + ext):
                chosen, encoding = path + ext, enc
                break
        st = os.stat(chosen)
        etag = f'"{st.st_mtime_ns:x}-{st.st_size:x}"'
        if self.headers.get('If-None-Match') == etag:
            self.send_response(304)
            self.send_header('ETag', etag)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        f = open(chosen, 'rb')
        size = st.st_size
        if self.server.byte_log:
            with open(self.server.byte_log, 'a') as log:
                log.write(f'{self.path}\t{size}\t{encoding or "identity"}\n')
        self.send_response(200)
        self.send_header('ETag', etag)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(size))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('dir')
    p.add_argument('--host', default='127.0.0.1', help='address to listen on (default 127.0.0.1)')
    p.add_argument('--port', type=int, default=8000, help='port (0: any free one)')
    p.add_argument('--verbose', action='store_true')
    p.add_argument('--byte-log', help='append every file sent (path, bytes on the wire, encoding) to this file')
    a = p.parse_args()
    if a.byte_log:
        a.byte_log = os.path.abspath(a.byte_log)
    os.chdir(a.dir)
    server = http.server.ThreadingHTTPServer((a.host, a.port), Handler)
    server.verbose = a.verbose
    server.byte_log = a.byte_log
    host, port = server.server_address[:2]
    print(f'Pathpair is served at http://{host}:{port}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
