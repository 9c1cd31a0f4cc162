# An HTTPS server on 127.0.0.1 for the net mount's tests.
#   net_server.py CERT KEY ROUTES LOG
# ROUTES is a JSON file read on every request: {path: {"status", "headers", "body",
# "revalidated": {"status", "headers"}}}; "revalidated" answers requests that carry
# If-Modified-Since. Every request is appended to LOG as "path<TAB>if-modified-since".
# Prints its port and quits when its standard input closes.
import http.server
import json
import ssl
import sys
import threading

cert, key, routes_file, log_file = sys.argv[1:5]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        since = self.headers.get("If-Modified-Since")
        with open(log_file, "a") as log:
            log.write("%s\t%s\n" % (self.path, since or "-"))
        with open(routes_file) as f:
            route = json.load(f).get(self.path, {"status": 404, "body": "missing"})
        if since and "revalidated" in route:
            route = route["revalidated"]
        body = route.get("body", "").encode()
        self.send_response(route["status"])
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        if route["status"] != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if route["status"] != 304:
            self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
