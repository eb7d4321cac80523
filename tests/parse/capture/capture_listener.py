#!/usr/bin/env python3
"""Records request bodies posted to a local port, answering each with an
empty SOAP response. Stops after `count` requests or `seconds` seconds.
Usage: capture_listener.py <port file> <output prefix> <count> [seconds]"""
import socket
import sys
import time

port_file, prefix, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
deadline = time.time() + (float(sys.argv[4]) if len(sys.argv) > 4 else 20.0)
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(4)
with open(port_file, "w") as f:
    f.write(str(server.getsockname()[1]))

# Answered in the request's SOAP version: a client that gets the other
# version back may switch to it for its next requests.
SOAP11 = b"http://schemas.xmlsoap.org/soap/envelope/"
SOAP12 = b"http://www.w3.org/2003/05/soap-envelope"


def response(body):
    ns = SOAP12 if SOAP12 in body else SOAP11
    return (b'<?xml version="1.0"?><e:Envelope xmlns:e="' + ns + b'">'
            b'<e:Body><m:r xmlns:m="http://soapinterop.org/"/></e:Body></e:Envelope>')

served = 0
while served < count and time.time() < deadline:
    server.settimeout(max(0.1, deadline - time.time()))
    try:
        conn, _ = server.accept()
    except socket.timeout:
        break
    conn.settimeout(5)
    data = b""
    try:
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(65536)
            if not chunk:
                break
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(body) < length:
            chunk = conn.recv(65536)
            if not chunk:
                break
            body += chunk
        served += 1
        with open("%s-%d.xml" % (prefix, served), "wb") as f:
            f.write(body[:length])
        answer = response(body)
        ctype = b"application/soap+xml" if SOAP12 in body else b"text/xml"
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: " + ctype + b"; charset=utf-8\r\nContent-Length: " +
                     str(len(answer)).encode() + b"\r\nConnection: close\r\n\r\n" + answer)
    except OSError:
        pass
    finally:
        conn.close()
server.close()
