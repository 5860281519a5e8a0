#!/usr/bin/env python3
"""A scripted HTTP server for the client tests, on 127.0.0.1 only.

The path of each request picks the answer. Every request is appended, as one
JSON line, to the log file named on the command line before it is answered,
so a test can see exactly what the client sent. The chosen port is printed
on the first line of standard output.
"""
import json
import socketserver
import sys
import time
import urllib.parse

LOGIN_USER = "admin"
LOGIN_PASSWORD = "p&ss= +w%rd"
LOGIN_TOKEN = "tok3n-Secret/42"

log_path = sys.argv[1]


def answer(status, headers=(), body=b"", length=True):
    head = "HTTP/1.0 %s\r\n" % status
    for name, value in headers:
        head += "%s: %s\r\n" % (name, value)
    if length:
        head += "Content-Length: %d\r\n" % len(body)
    return (head + "\r\n").encode() + body


def login(body):
    form = urllib.parse.parse_qs(body.decode(), keep_blank_values=True)
    user = form.get("username", [""])[0]
    password = form.get("password", [""])[0]
    if user == LOGIN_USER and password == LOGIN_PASSWORD:
        cookie = "authtok=%s; path=/; HttpOnly" % LOGIN_TOKEN
        return answer("200 OK", [("Set-Cookie", cookie)], b"<html>welcome</html>")
    return answer("200 OK", [("Set-Cookie", "lang=en")], b"<html>denied</html>")


COOKIES = [
    ("set-cookie", "first=1; path=/"),
    ("SET-COOKIE", "second=two=2"),
    ("Set-Cookie", "third="),
    ("sEt-CoOkIe", "first=again; HttpOnly"),
]


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(4096)
            if not chunk:
                return None
            data += chunk
        head, body = data.split(b"\r\n\r\n", 1)
        lines = head.decode("utf-8", "replace").split("\r\n")
        headers = [line.split(":", 1) for line in lines[1:]]
        headers = [(n, v.strip()) for n, v in headers]
        length = next((int(v) for n, v in headers if n.lower() == "content-length"), 0)
        while len(body) < length:
            chunk = self.request.recv(4096)
            if not chunk:
                break
            body += chunk
        method, path, version = lines[0].split(" ", 2)
        with open(log_path, "a") as log:
            log.write(json.dumps({"method": method, "path": path, "version": version,
                                  "headers": headers, "body": body.decode("utf-8", "replace")}) + "\n")
        return path, body

    def handle(self):
        request = self.read_request()
        if request is None:
            return
        path, body = request
        path = path.split("?", 1)[0]
        send = self.request.sendall
        try:
            if path.endswith("/cgi-bin/weblogin.cgi"):
                send(login(body))
            elif path.startswith("/status/"):
                send(answer(path[len("/status/"):] + " Scripted", [("Set-Cookie", "authtok=lost")], b"ok"))
            elif path == "/cookies":
                send(answer("200 OK", COOKIES, b"cookies"))
            elif path == "/nolength":
                send(answer("200 OK", [("Set-Cookie", "authtok=abc")], b"until the end", length=False))
            elif path == "/nostatus":
                send(b"just some text without a status line")
            elif path == "/silent":
                time.sleep(30)
            elif path == "/stalled-body":
                send(answer("200 OK", [("Content-Length", "100"), ("Set-Cookie", "authtok=early")], length=False))
                send(b"0123456789")
                time.sleep(30)
            elif path == "/endless":
                send(answer("200 OK", [("Set-Cookie", "authtok=big")], length=False))
                while True:
                    send(b"x" * 65536)
            elif path == "/drip":
                send(answer("200 OK", [("Set-Cookie", "authtok=slow")], length=False))
                while True:
                    send(b"x")
                    time.sleep(0.05)
            elif path == "/hugeheaders":
                send(b"HTTP/1.0 200 OK\r\nX-Filler: " + b"y" * 200000 + b"\r\n\r\n")
            else:
                send(answer("404 Not Found"))
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(("127.0.0.1", 0), Handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
