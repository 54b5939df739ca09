#!/usr/bin/env python3
"""Local HTTP server for download and update tests (127.0.0.1 only).

Prints its port on the first line, then serves until its standard input closes.
  /file/N          N bytes of the pattern (i * 7 + 3) & 0xff
  /short/N         announces N bytes, sends half and closes
  /stall/N         announces N bytes, sends 10 and then nothing for 60 s
  /redirect?to=U   302 to U
  /json?body=B     200 with the body B (application/json)
  /files/NAME      a file from the folder given as the first argument
  anything else    404
"""
import http.server
import os
import sys
import threading
import time
import urllib.parse

FOLDER = sys.argv[1] if len(sys.argv) > 1 else None


PERIOD = bytes((i * 7 + 3) & 0xFF for i in range(256))


def pattern(n):
    return (PERIOD * (n // 256 + 1))[:n]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, announced=None, ctype="application/octet-stream"):
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body) if announced is None else announced))
        self.end_headers()

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        parts = url.path.strip("/").split("/")
        try:
            if parts[0] == "file":
                body = pattern(int(parts[1]))
                self.send_body(body)
                self.wfile.write(body)
            elif parts[0] == "short":
                n = int(parts[1])
                self.send_body(b"", announced=n)
                self.wfile.write(pattern(n // 2))
                self.close_connection = True
            elif parts[0] == "stall":
                self.send_body(b"", announced=int(parts[1]))
                self.wfile.write(pattern(10))
                self.wfile.flush()
                time.sleep(60)
                self.close_connection = True
            elif parts[0] == "redirect":
                self.send_response(302)
                self.send_header("Location", query["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif parts[0] == "json":
                body = query["body"][0].encode()
                self.send_body(body, ctype="application/json")
                self.wfile.write(body)
            elif parts[0] == "files" and FOLDER and len(parts) == 2 and "/" not in parts[1]:
                with open(os.path.join(FOLDER, parts[1]), "rb") as f:
                    body = f.read()
                self.send_body(body)
                self.wfile.write(body)
            else:
                raise FileNotFoundError
        except (FileNotFoundError, KeyError, IndexError, ValueError):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
