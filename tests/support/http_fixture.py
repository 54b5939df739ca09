#!/usr/bin/env python3
"""Local HTTP server for download and update tests (127.0.0.1 only).

Usage: http_fixture.py [--tls] [FOLDER]
Prints its port on the first line, then serves until its standard input closes. With --tls it
speaks HTTPS with a self-signed certificate made at start (openssl), which no client trusts.
  /file/N          N bytes of the pattern (i * 7 + 3) & 0xff
  /short/N         announces N bytes, sends half and closes
  /stall/N         announces N bytes, sends 10 and then nothing for 60 s
  /redirect?to=U   302 to U
  /json?body=B     200 with the body B (application/json)
  /flood/N/...     200 with N bytes of "[" and no length announced, then the connection closes
  /files/NAME      a file from the folder given as the first argument
  .../v/KEY        the update service's reply: the file v/KEY of the folder; with a file
                   v/KEY.hang beside it no answer for 60 s, with v/KEY.flood holding N as /flood/N
  /hang/...        no answer at all for 60 s
  anything else    404
"""
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ARGS = [a for a in sys.argv[1:] if a != "--tls"]
TLS = "--tls" in sys.argv[1:]
FOLDER = ARGS[0] if ARGS else None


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

    def hang(self):
        time.sleep(60)
        self.close_connection = True

    def flood(self, left):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        self.end_headers()
        while left > 0:
            self.wfile.write(b"[" * min(left, 65536))
            left -= 65536
        self.close_connection = True

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        parts = url.path.strip("/").split("/")
        try:
            if parts[0] == "hang":
                self.hang()
            elif parts[0] == "flood":
                self.flood(int(parts[1]))
            elif len(parts) >= 2 and parts[-2] == "v" and FOLDER:
                key = urllib.parse.unquote(parts[-1])
                if "/" in key or key.startswith("."):
                    raise FileNotFoundError
                reply = os.path.join(FOLDER, "v", key)
                if os.path.exists(reply + ".hang"):
                    self.hang()
                elif os.path.exists(reply + ".flood"):
                    with open(reply + ".flood") as f:
                        self.flood(int(f.read()))
                else:
                    with open(reply, "rb") as f:
                        body = f.read()
                    self.send_body(body, ctype="application/json")
                    self.wfile.write(body)
            elif parts[0] == "file":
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


def self_signed_context(folder):
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if TLS:
        with tempfile.TemporaryDirectory() as folder:
            server.socket = self_signed_context(folder).wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
