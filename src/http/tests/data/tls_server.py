# An HTTPS server on 127.0.0.1 for certificate and upload tests. Prints its port, answers
# every GET with "secure", and quits when its standard input closes. Given a folder, it
# keeps every part of a multipart form that is POSTed to it there (the part's name, and
# its content type and file name in "<name>.meta"), and the request's path in "path".
#   tls_server.py <certificate> <key> [folder]
import email.parser
import email.policy
import http.server
import os
import ssl
import sys
import threading

folder = sys.argv[3] if len(sys.argv) > 3 else None


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"secure"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        if folder is not None:
            self.keep_form(body)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def keep_form(self, body):
        head = ("Content-Type: %s\r\n\r\n" % self.headers["Content-Type"]).encode()
        form = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
        with open(os.path.join(folder, "path"), "w") as f:
            f.write(self.path)
        for part in form.iter_parts():
            name = part.get_param("name", header="content-disposition")
            with open(os.path.join(folder, name), "wb") as f:
                f.write(part.get_payload(decode=True))
            with open(os.path.join(folder, name + ".meta"), "w") as f:
                f.write("%s %s" % (part.get_content_type(), part.get_filename()))

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
