#!/usr/bin/env python3
"""A local web server for tests: serves files, answers form posts, records requests.

    web_double.py --root DIR --port-file FILE [--record FILE] [--tls PEM]
                  [--status-for PATH=N]... [--redirect-for PATH=URL]...

Listens on 127.0.0.1 on a free port and writes the port number to FILE once it
accepts connections. With --tls it speaks HTTPS, showing the certificate of the
PEM file (which holds the certificate and its private key). GET serves the
files below DIR (never a file outside it), a page (.html, .htm) as text/html
and any other file as application/octet-stream; POST to any path answers with the content of DIR/<path>. Every request's raw
request line, its headers in the order they came and its body are appended to
the record file as one JSON object per line, before the answer is sent:

    {"requestLine": "POST /p?a=1 HTTP/1.1", "method": "POST", "path": "/p?a=1",
     "headers": ["Host: h", ...], "body": "..."}

The body is given byte for byte, each byte as the character of the same number
(Latin-1), so any bytes survive the JSON text.

A path named by --status-for (the path alone, without the query) is answered
with status N and a small HTML page, whatever its query; one named by
--redirect-for with 302 Found and "Location: URL". A request that follows such
a redirect is recorded like any other.

The query of the URL chooses special answers:
    status=N     answers status N with a small HTML page
    location=URL answers 302 Found with "Location: URL"
    truncate=N   announces the full length, sends N bytes of the body, closes
    slow=MS      waits MS ms before each 512-byte block of the body
    gzip=1       sends the body gzip-compressed with Content-Encoding: gzip
                 when the request's Accept-Encoding names gzip
    marker=TEXT  the body is TEXT followed by an HTML page
"""

import argparse
import gzip
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BLOCK_SIZE = 512


def html_page(title):
    return ("<html><head><title>%s</title></head><body><h1>%s</h1></body></html>\n"
            % (title, title)).encode("ascii")



# A browser shows only what is announced as a page and takes anything else for
# a download; the type is fixed here, not read from the machine's own table.
PAGE_SUFFIXES = (".html", ".htm")


def content_type_of(path):
    return "text/html" if path.lower().endswith(PAGE_SUFFIXES) else "application/octet-stream"


class Recorder:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def append(self, entry):
        if not self.path:
            return
        line = json.dumps(entry, ensure_ascii=True) + "\n"
        with self.lock:
            with open(self.path, "a", encoding="ascii") as record:
                record.write(line)
                record.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "WebDouble/1.0"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.handle_request()

    def do_POST(self):
        self.handle_request()

    def read_body(self):
        length = self.headers.get("Content-Length")
        if length is None:
            return b""
        try:
            count = int(length)
        except ValueError:
            return b""
        return self.rfile.read(max(count, 0))

    def record(self, body):
        requestline = self.raw_requestline.decode("latin-1").rstrip("\r\n")
        self.server.recorder.append({
            "requestLine": requestline,
            "method": self.command,
            "path": self.path,
            "headers": ["%s: %s" % (name, value) for name, value in self.headers.items()],
            "body": body.decode("latin-1"),
        })

    def file_below_root(self, url_path):
        root = self.server.root
        relative = urllib.parse.unquote(url_path).lstrip("/")
        candidate = os.path.realpath(os.path.join(root, relative))
        if os.path.commonpath([root, candidate]) != root or not os.path.isfile(candidate):
            return None
        return candidate

    def handle_request(self):
        body = self.read_body()
        self.record(body)
        parts = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))

        location = self.server.redirect_for.get(parts.path, query.get("location"))
        if location is not None:
            self.answer(302, html_page("302 Found"), "text/html", query,
                        [("Location", location)])
            return
        status = self.server.status_for.get(parts.path)
        if status is None and "status" in query:
            status = int(query["status"])
        if status is not None:
            self.answer(status, html_page("%d" % status), "text/html", query)
            return
        if "marker" in query:
            content = query["marker"].encode("utf-8") + b"\n" + html_page("Not Found")
            self.answer(200, content, "text/html", query)
            return
        path = self.file_below_root(parts.path)
        if path is None:
            self.answer(404, html_page("404 Not Found"), "text/html", query)
            return
        with open(path, "rb") as served:
            content = served.read()
        self.answer(200, content, content_type_of(path), query)

    def answer(self, status, content, content_type, query, extra_headers=()):
        headers = [("Content-Type", content_type)] + list(extra_headers)
        accepted = self.headers.get("Accept-Encoding", "")
        if query.get("gzip") == "1" and "gzip" in accepted.lower():
            content = gzip.compress(content)
            headers.append(("Content-Encoding", "gzip"))
        sent = content
        if "truncate" in query:
            sent = content[:int(query["truncate"])]
        delay = int(query["slow"]) / 1000.0 if "slow" in query else 0.0

        self.close_connection = True
        try:
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(content)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            for start in range(0, len(sent), BLOCK_SIZE):
                if delay:
                    time.sleep(delay)
                self.wfile.write(sent[start:start + BLOCK_SIZE])
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass


class WebDouble(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False


def write_port_file(path, port):
    temporary = path + ".part"
    with open(temporary, "w", encoding="ascii") as port_file:
        port_file.write("%d\n" % port)
    os.replace(temporary, path)


def path_answers(entries, convert):
    """PATH=VALUE entries as a dict; the path must begin with "/"."""
    answers = {}
    for entry in entries or []:
        path, separator, value = entry.partition("=")
        if not separator or not path.startswith("/"):
            raise SystemExit("not PATH=VALUE with PATH beginning with '/': %s" % entry)
        answers[path] = convert(value)
    return answers


def main():
    parser = argparse.ArgumentParser(description="A local web server for tests.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--record")
    parser.add_argument("--tls")
    parser.add_argument("--status-for", action="append")
    parser.add_argument("--redirect-for", action="append")
    arguments = parser.parse_args()

    server = WebDouble(("127.0.0.1", 0), Handler)
    if arguments.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.tls)
        # A client that refuses the certificate fails the handshake in
        # accept(); the server drops that connection and goes on.
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.root = os.path.realpath(arguments.root)
    server.recorder = Recorder(arguments.record)
    server.status_for = path_answers(arguments.status_for, int)
    server.redirect_for = path_answers(arguments.redirect_for, str)
    write_port_file(arguments.port_file, server.server_address[1])
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
