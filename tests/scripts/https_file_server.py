#!/usr/bin/env python3
"""A small HTTPS file server for the self-update tests.

Usage: https_file_server.py CERT KEY ROOT PORT_FILE

Serves the files below ROOT on 127.0.0.1 at a free port and writes that port to PORT_FILE once it
listens. A file "NAME.redirect" answers the path NAME with a 302 to the address the file holds,
and a file "NAME.status" with the error status it holds.
Runs until it is killed.
"""
import http.server
import os
import ssl
import sys


def make_handler(root):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def do_GET(self):
            redirect = os.path.join(root, self.path.lstrip("/") + ".redirect")
            if os.path.isfile(redirect):
                with open(redirect) as target:
                    location = target.read().strip()
                self.send_response(302)
                self.send_header("Location", location)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            status = os.path.join(root, self.path.lstrip("/") + ".status")
            if os.path.isfile(status):
                with open(status) as code:
                    self.send_error(int(code.read().strip()))
                return
            super().do_GET()

        def log_message(self, *args):
            pass

    return Handler


def main():
    cert, key, root, port_file = sys.argv[1:5]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(root))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    temporary = port_file + ".part"
    with open(temporary, "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(temporary, port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
