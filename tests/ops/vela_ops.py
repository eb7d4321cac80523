"""Shared by the operability tests: a bounded vela_server on a free loopback
port with its standard error captured, and small HTTP helpers."""
import http.client
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

SKIP = 77


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _listens(pid, port):
    """True when process `pid` itself holds a listening socket on `port`."""
    inodes = set()
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        return False
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if (int(fields[1].rsplit(":", 1)[1], 16) == port and fields[3] == "0A"
                            and fields[9] in inodes):
                        return True
        except OSError:
            continue
    return False


class Server:
    """vela_server with `args` (the port is added), stopped by its pid; it
    ends by itself after `lifetime` seconds at the latest."""

    def __init__(self, binary, home=None, args=(), env=None, lifetime=120):
        self.binary = binary
        self.scratch = tempfile.mkdtemp(prefix="vela-ops-")
        self.err_path = os.path.join(self.scratch, "stderr")
        run_env = dict(os.environ if env is None else env)
        run_env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.proc = None
        for _ in range(5):
            self.port = free_port()
            command = ["timeout", str(lifetime), binary, "--port", str(self.port)]
            if home:
                command += ["--home", home]
            command += list(args)
            self.err = open(self.err_path, "wb")
            self.proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=self.err,
                                         env=run_env, start_new_session=True)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and self.proc.poll() is None:
                if any(_listens(p, self.port) for p in self._pids()):
                    return
                time.sleep(0.05)
            self.stop()
        raise RuntimeError("vela_server did not start listening: " + self.stderr())

    def _pids(self):
        pids = [self.proc.pid]
        try:
            with open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/children") as f:
                pids += [int(p) for p in f.read().split()]
        except OSError:
            pass
        return pids

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        if getattr(self, "err", None):
            self.err.close()

    def close(self):
        self.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            answer = connection.getresponse()
            return answer.status, answer.read().decode("utf-8", "replace")
        finally:
            connection.close()

    def call(self, service, method, param, value, namespace="http://soapinterop.org/"):
        body = ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">'
                f'<s:Body><m:{method} xmlns:m="{namespace}"><{param}>{value}</{param}></m:{method}>'
                '</s:Body></s:Envelope>')
        return self.request("POST", "/vela/" + service, body,
                            {"Content-Type": "text/xml; charset=utf-8", "SOAPAction": '""'})


def copy_deployment(source, target):
    """A scratch copy of a deployment; lib/ links are followed, so the copy
    works wherever it is."""
    shutil.copytree(source, target, symlinks=False, ignore=shutil.ignore_patterns("logs"))
