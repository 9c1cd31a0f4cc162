# An HTTPS server on 127.0.0.1 serving video feeds for the home screen's tests. Prints its
# port and quits when its standard input closes.
#   feed_server.py <certificate> <key>
import http.server
import json
import ssl
import sys
import threading
import time

VIDEOS = [{"name": "First", "desc": "one", "url": "https://videos.test/watch?v=a1"},
          {"name": "Second", "desc": "two", "url": "https://videos.test/watch?v=b2", "extra": 1},
          {"name": "Third", "desc": "three", "url": "https://videos.test/watch?v=c3"}]

ANSWERS = {
    "/videos.json": (200, json.dumps(VIDEOS)),
    "/missing.json": (404, json.dumps(VIDEOS)),
    "/object.json": (200, json.dumps(VIDEOS[0])),
    "/no_url.json": (200, json.dumps([{"name": "A", "desc": "a"}])),
    "/big.json": (200, json.dumps([dict(VIDEOS[0], desc="x" * (5 << 20))])),
    "/slow.json": (200, json.dumps(VIDEOS[:1])),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/slow.json":
            time.sleep(1.5)
        code, text = ANSWERS.get(self.path, (404, ""))
        body = text.encode()
        self.send_response(code)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
