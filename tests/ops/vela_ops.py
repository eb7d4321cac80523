"""Shared by the end-to-end tests: a server on a free loopback port, found
listening by its own pid, stopped by its pid and bounded in time; a bounded
vela_server with its standard error captured; small HTTP helpers; a scratch
folder and the failure report."""
import contextlib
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


def listens(pid, port):
    """True when process `pid` itself holds a listening TCP socket on `port`
    (so a port taken meanwhile by another test's server is not mistaken)."""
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


def _own_pids(proc):
    """`proc` and its children (a wrapper such as timeout runs the server as
    its child)."""
    pids = [proc.pid]
    try:
        with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
            pids += [int(p) for p in f.read().split()]
    except OSError:
        pass
    return pids


def wait_listening(port, proc, deadline):
    """Whether `proc` (or its child) listens on `port` before the monotonic
    `deadline`; False as soon as it ends."""
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return False
        if any(listens(pid, port) for pid in _own_pids(proc)):
            return True
        time.sleep(0.05)
    return False


def stop(proc, group=False):
    """Stops `proc` by its pid (with `group`, the process group it leads):
    SIGTERM, then SIGKILL when it has not ended within 5 s."""
    if proc.poll() is None:
        kill = os.killpg if group else os.kill
        kill(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            kill(proc.pid, signal.SIGKILL)
            proc.wait()


def start_listening(command_for, tries=5, group=False, **popen):
    """Starts `command_for(port)` in a session of its own on a free port and
    waits up to 20 s for it to listen there; a free port can be taken by
    another test between the probe and the server's bind, so a few ports are
    tried. Returns (process, port), or (None, None) when none was listened on."""
    for _ in range(tries):
        port = free_port()
        proc = subprocess.Popen(command_for(port), start_new_session=True, **popen)
        if wait_listening(port, proc, time.monotonic() + 20):
            return proc, port
        stop(proc, group)
    return None, None


@contextlib.contextmanager
def scratch_folder(prefix):
    """A temporary folder, removed with all it holds at the end."""
    path = tempfile.mkdtemp(prefix=prefix)
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def report(failures):
    """Prints each failure; the exit status."""
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


class Server:
    """vela_server with `args` (the port is added), stopped by its pid; it
    ends by itself after `lifetime` seconds at the latest."""

    def __init__(self, binary, home=None, args=(), env=None, lifetime=120):
        self.binary = binary
        self.scratch = tempfile.mkdtemp(prefix="vela-ops-")
        self.err_path = os.path.join(self.scratch, "stderr")
        run_env = dict(os.environ if env is None else env)
        run_env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.err = open(self.err_path, "wb")

        def command(port):
            # Each try's standard error replaces the last one's.
            self.err.seek(0)
            self.err.truncate()
            command = ["timeout", str(lifetime), binary, "--port", str(port)]
            if home:
                command += ["--home", home]
            return command + list(args)

        self.proc, self.port = start_listening(command, group=True, stdout=subprocess.DEVNULL,
                                               stderr=self.err, env=run_env)
        if self.proc is None:
            self.err.close()
            raise RuntimeError("vela_server did not start listening: " + self.stderr())

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc:
            stop(self.proc, group=True)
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
