#!/usr/bin/env python3
"""What morvexd itself does around mod_vela: refusals that never reach the
engine, methods the engine does not answer, limits, and a stop that lets a
request in progress finish.
usage: host_checks.py PORT SERVER_PID MORVEXD"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mirror"))
import soap_raw as sr  # noqa: E402

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(f"{'ok' if ok else 'FAIL'} {name}" + ("" if ok else f": {detail}"))


def exchange(port, raw, timeout=10):
    """Sends raw bytes, returns (status, headers, body) of the first answer."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(raw)
        data = b""
        while True:
            end = data.find(b"\r\n\r\n")
            if end >= 0:
                length = sr.content_length(data[:end])
                if length is not None and len(data) >= end + 4 + length:
                    break
            try:
                chunk = s.recv(65536)
            except ConnectionResetError:
                break
            if not chunk:
                break
            data += chunk
    end = data.find(b"\r\n\r\n")
    if end < 0:
        return 0, {}, data
    lines = data[:end].decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        k, _, v = line.partition(":")
        headers[k.strip().lower()] = v.strip()
    return int(lines[0].split()[1]), headers, data[end + 4:]


def echo_body(text):
    return sr.envelope("echoString", sr.value("inputString", "string", text)).encode("utf-8")


def head(port, method, path, extra=""):
    return (f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n{extra}\r\n").encode("ascii")


def main():
    port, pid, morvexd = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    action = 'SOAPAction: "mirrorone"\r\n'

    # The service named by SOAPAction is reached from a mapped path without "/vela/".
    body = echo_body("by action")
    status, headers, answer = exchange(port, head(port, "POST", "/vela", action + f"Content-Length: {len(body)}\r\n") + body)
    check("SOAPAction names the service", status == 200 and b">by action<" in answer
          and headers.get("content-type", "").startswith("text/xml"), f"{status} {answer[:200]!r}")
    for name in ("soapaction", "SoapAction"):
        lowered = f'{name}: "mirrorone"\r\n'
        status, _, answer = exchange(port, head(port, "POST", "/vela", lowered + f"Content-Length: {len(body)}\r\n") + body)
        check(f"header name {name} names the service", status == 200 and b">by action<" in answer,
              f"{status} {answer[:200]!r}")

    status, headers, answer = exchange(port, head(port, "GET", "/vela/"))
    check("GET /vela/ is the service page", status == 200 and headers.get("content-type") == "text/html"
          and b"mirrorone" in answer, f"{status} {headers}")

    # A caller refused for want of credentials is challenged (guarded_service.wsdd).
    status, headers, answer = exchange(port, head(port, "POST", "/vela/guarded", f"Content-Length: {len(body)}\r\n") + body)
    check("401 carries the challenge", status == 401 and headers.get("www-authenticate") == 'Basic realm="Vela"'
          and b"Fault" in answer, f"{status} {headers}")

    chunked = (head(port, "POST", "/vela/mirrorone", action + "Transfer-Encoding: chunked\r\n")
               + b"%x\r\n" % len(body) + body + b"\r\n0\r\n\r\n")
    status, headers, _ = exchange(port, chunked)
    check("chunked body refused with 411", status == 411, f"{status}")

    status, headers, _ = exchange(port, head(port, "PUT", "/vela/mirrorone", "Content-Length: 0\r\n"))
    check("PUT answered 405 with Allow", status == 405 and headers.get("allow") == "GET, POST", f"{status} {headers}")

    status, _, _ = exchange(port, head(port, "GET", "/elsewhere"))
    check("unmapped path is 404", status == 404, f"{status}")

    status, _, _ = exchange(port, head(port, "POST", "/vela/mirrorone", action + "Content-Length: 5000000\r\n"))
    check("body over 4 MiB refused with 413", status == 413, f"{status}")

    status, _, _ = exchange(port, head(port, "GET", "/vela/", "X-Filler: " + "a" * 70000 + "\r\n"))
    check("header section over 64 KiB refused", status in (413, 431), f"{status}")

    # A body that trickles in for longer than the read time ends the connection.
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        s.sendall(head(port, "POST", "/vela/mirrorone", action + f"Content-Length: {len(body)}\r\n"))
        start = time.monotonic()
        closed_after = None
        for piece in body[:60]:
            time.sleep(0.5)
            try:
                s.sendall(bytes([piece]))
            except OSError:
                closed_after = time.monotonic() - start
                break
        check("slow body ends the connection after the read time",
              closed_after is not None and 9.5 < closed_after < 15, f"{closed_after}")

    # A bad configuration is named with its line, and nothing starts.
    with tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False) as f:
        f.write("Listen 127.0.0.1:1\nWorkers many\n")
    run = subprocess.run([morvexd, f.name], capture_output=True, text=True, timeout=20)
    os.unlink(f.name)
    check("bad configuration refused", run.returncode == 1 and f"{f.name}:2:" in run.stderr, run.stderr)

    # SIGTERM while a request is in progress: it is answered, then the server exits.
    body = echo_body("last words")
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(head(port, "POST", "/vela/mirrorone", action + f"Content-Length: {len(body)}\r\n") + body[:50])
        time.sleep(0.3)
        os.kill(pid, signal.SIGTERM)
        time.sleep(0.3)
        s.sendall(body[50:])
        data = b""
        while b">last words<" not in data:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    check("request in progress finishes on SIGTERM", b" 200 " in data[:20] and b">last words<" in data, repr(data[:200]))
    for _ in range(100):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        if open(f"/proc/{pid}/stat").read().split()[2] == "Z":
            break
        time.sleep(0.1)
    try:
        gone = open(f"/proc/{pid}/stat").read().split()[2] == "Z"
    except FileNotFoundError:
        gone = True
    check("server exits after SIGTERM", gone)

    failed = results.count(False)
    print(f"host: {len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
