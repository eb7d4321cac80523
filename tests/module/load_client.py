#!/usr/bin/env python3
"""Bounded load: CONNS keep-alive connections at once, each sending mixed echo
requests back to back for SECONDS, every answer checked; the server's resident
memory after a warm-up is compared with the end.
usage: load_client.py PORT SERVER_PID [--connections N] [--seconds S] [--scoped] [--any-memory]
With --scoped, requests also go to the application- and session-scope copies
of the echo services (see scoped_flows.wsdd). --any-memory skips the memory
comparison (for instrumented builds whose own bookkeeping grows)."""
import argparse
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mirror"))
import soak_client  # noqa: E402
import soap_raw as sr  # noqa: E402

WARM_FRACTION = 0.3
SLACK_KIB = 8 * 1024


class Connection:
    """One keep-alive HTTP/1.1 connection; reconnecting counts as an error."""

    def __init__(self, port):
        self.port = port
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=20)
        self.buffer = b""

    def post(self, service, body):
        data = body.encode("utf-8")
        head = (f"POST /vela/{service} HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\n"
                "Content-Type: text/xml; charset=utf-8\r\n"
                f'SOAPAction: "http://soapinterop.org/"\r\nContent-Length: {len(data)}\r\n\r\n')
        self.sock.sendall(head.encode("ascii") + data)
        while b"\r\n\r\n" not in self.buffer:
            self.fill()
        end = self.buffer.index(b"\r\n\r\n")
        lines = self.buffer[:end].decode("latin-1").split("\r\n")
        length = sr.content_length(self.buffer[:end])
        if length is None:
            raise ValueError("answer without Content-Length")
        while len(self.buffer) < end + 4 + length:
            self.fill()
        answer = self.buffer[end + 4:end + 4 + length]
        self.buffer = self.buffer[end + 4 + length:]
        closing = any(l.lower().startswith("connection:") and "close" in l.lower() for l in lines[1:])
        return int(lines[0].split()[1]), answer, closing

    def fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise ConnectionError("server closed the connection")
        self.buffer += chunk

    def close(self):
        self.sock.close()


def retarget(service, scoped, i):
    if not scoped or i % 3 == 0:
        return service
    return {"mirrorone": "mirroroneapp", "mirrortwo": "mirrortwosession"}[service]


def worker(port, index, deadline, scoped, results, lock):
    done = wrong = 0
    first_errors = []
    try:
        conn = Connection(port)
    except OSError as e:
        with lock:
            results.append((0, 1, [f"connect: {e!r}"]))
        return
    i = index * 20000  # small enough for the float echoes to stay exact
    while time.monotonic() < deadline:
        service, op, params, check = soak_client.case(i)
        service = retarget(service, scoped, i)
        i += 1
        try:
            status, body, closing = conn.post(service, sr.envelope(op, params))
            ok = soak_client.answered(status, sr.response_element(body), op, check) and not closing
        except Exception as e:  # a broken answer is a wrong answer
            ok, body = False, repr(e).encode()
            conn.close()
            conn = Connection(port)
        done += 1
        if not ok:
            wrong += 1
            if len(first_errors) < 3:
                first_errors.append(f"{service}.{op}: {body[:300]!r}")
    conn.close()
    with lock:
        results.append((done, wrong, first_errors))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int)
    ap.add_argument("pid", type=int)
    ap.add_argument("--connections", type=int, default=64)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--scoped", action="store_true")
    ap.add_argument("--any-memory", action="store_true")
    args = ap.parse_args()

    start = time.monotonic()
    deadline = start + args.seconds
    results, lock = [], threading.Lock()
    threads = [threading.Thread(target=worker, args=(args.port, n, deadline, args.scoped, results, lock))
               for n in range(args.connections)]
    for t in threads:
        t.start()
    time.sleep(args.seconds * WARM_FRACTION)
    warm_rss = soak_client.rss_kib(args.pid)
    for t in threads:
        t.join(args.seconds + 60)
    end_rss = soak_client.rss_kib(args.pid)
    done = sum(r[0] for r in results)
    wrong = sum(r[1] for r in results) + (args.connections - len(results))
    for r in results:
        for e in r[2]:
            print(f"FAIL load {e}")
    grew = 0 if args.any_memory else end_rss - warm_rss
    print(f"load: {args.connections} connections, {done} requests in {time.monotonic() - start:.1f} s, "
          f"{wrong} wrong; VmRSS {warm_rss} KiB after warm-up, {end_rss} KiB at the end")
    return soak_client.memory_verdict("load", wrong == 0 and done > 0, grew, SLACK_KIB)


if __name__ == "__main__":
    sys.exit(main())
