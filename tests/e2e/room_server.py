#!/usr/bin/env python3
"""A stand-in for the room page of the streaming service, for the end-to-end test.

GET /room/fan_club?room_id=... serves room.html; POST /comment stores the request body,
byte for byte, as received-N.txt in the output folder. The chosen port is written to a file
so that the test can start on a free port (0 = let the system choose).
"""
import argparse
import http.server
import os
import sys
import threading
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))


def make_handler(page, out_dir, log):
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, fmt, *args):
            log.write("%s %s\n" % (self.log_date_time_string(), fmt % args))
            log.flush()

        def send_text(self, status, body, content_type="text/plain; charset=utf-8"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            if path == "/room/fan_club":
                self.send_text(200, page, "text/html; charset=utf-8")
            else:
                self.send_text(404, b"not found\n")

        def do_POST(self):
            if urllib.parse.urlsplit(self.path).path != "/comment":
                self.send_text(404, b"not found\n")
                return
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            with lock:
                count = len([n for n in os.listdir(out_dir) if n.startswith("received-")])
                name = os.path.join(out_dir, "received-%d.txt" % (count + 1))
                with open(name + ".part", "wb") as f:
                    f.write(body)
                os.replace(name + ".part", name)
            log.write("comment %d: %r\n" % (count + 1, body.decode("utf-8", "replace")))
            log.flush()
            self.send_text(200, b"ok\n")

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--page", default=os.path.join(HERE, "room.html"))
    args = parser.parse_args()

    with open(args.page, "rb") as f:
        page = f.read()
    os.makedirs(args.out_dir, exist_ok=True)
    log = open(args.log, "a", encoding="utf-8")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(page, args.out_dir, log))
    port_file_tmp = args.port_file + ".part"
    with open(port_file_tmp, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(port_file_tmp, args.port_file)
    log.write("listening on 127.0.0.1:%d\n" % server.server_address[1])
    log.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
