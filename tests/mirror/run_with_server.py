#!/usr/bin/env python3
"""Runs one client command against a fresh server on the shipped deployment:
vela_server, or morvexd with mod_vela when --module names the module.

The deployment folder is copied into a temporary folder whose descriptor names
the service libraries of the build under test, so the shared deploy/lib links
(which point at whichever build tree was configured last) play no part. The
server listens on a free loopback port, is bounded in time and is stopped by
its pid when the command ends.

usage: run_with_server.py --server BIN --deploy DIR --libdir DIR [--timeout S]
                          [--module MOD_VELA --workers N] [--wsdd-extra FILE]
                          [--need PROGRAM] -- command args...
In the command, {port}, {base} (http://127.0.0.1:PORT/vela/), {pid} (the
server's pid) and {wsdls} (the copied WSDL folder) are replaced.
Exit status: the command's, 77 when a needed program is missing.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ops"))
from vela_ops import SKIP, start_listening, stop  # noqa: E402


def prepare_home(deploy, libdir, home, extra=None):
    shutil.copytree(deploy, home, symlinks=False, ignore=shutil.ignore_patterns("lib"))
    wsdd = os.path.join(home, "server.wsdd")
    with open(wsdd, encoding="utf-8") as f:
        text = f.read()
    if extra:
        with open(extra, encoding="utf-8") as f:
            text = text.replace("</deployment>", f.read() + "</deployment>")
    # Library paths lib/libX.so name the build's own libraries instead.
    text = re.sub(r'(value=")(?:\./)?lib/(lib[^"/]+\.so)"',
                  lambda m: m.group(1) + os.path.join(libdir, m.group(2)) + '"', text)
    text = re.sub(r'(type=")(?:\./)?lib/(lib[^"/]+\.so)"',
                  lambda m: m.group(1) + os.path.join(libdir, m.group(2)) + '"', text)
    with open(wsdd, "w", encoding="utf-8") as f:
        f.write(text)
    conf = os.path.join(home, "velacpp.conf")
    lines = []
    if os.path.exists(conf):
        with open(conf, encoding="utf-8") as f:
            lines = [l for l in f.read().splitlines() if not l.startswith("WSDDFILEPATH:")]
    lines.insert(0, "WSDDFILEPATH:" + wsdd)
    with open(conf, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def server_command(server, port, folder, module=None, workers=4):
    """The command line of vela_server on `port`, or with `module`, of
    morvexd with mod_vela on `workers` workers, its configuration written
    into `folder`."""
    if not module:
        return [server, str(port)]
    conf = os.path.join(folder, "morvexd.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write(f"Listen 127.0.0.1:{port}\nWorkers {workers}\n"
                f"LoadModule vela_module {module}\nHandler /vela vela\n")
    return [server, conf]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    ap.add_argument("--deploy", required=True)
    ap.add_argument("--libdir", required=True)
    ap.add_argument("--timeout", type=float, default=240)
    ap.add_argument("--need", action="append", default=[])
    ap.add_argument("--module", help="mod_vela library: the server is morvexd")
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--server-stops", action="store_true",
                    help="the command stops the server itself; exiting with status 0 is expected")
    ap.add_argument("--wsdd-extra", help="descriptor text added to the shipped deployment")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    for program in args.need:
        if shutil.which(program) is None:
            print(f"skip: {program} is not installed")
            return SKIP

    tmp = tempfile.mkdtemp(prefix="vela-mirror-")
    home = os.path.join(tmp, "deploy")
    prepare_home(args.deploy, args.libdir, home, args.wsdd_extra)
    env = dict(os.environ, VELA_HOME=home)
    # Keep a sanitizer build's freed-memory quarantine small so resident
    # memory reflects what the server really holds.
    env.setdefault("ASAN_OPTIONS", "quarantine_size_mb=8:detect_leaks=0")
    log = open(os.path.join(tmp, "server.log"), "wb")
    server = None
    status = 1
    try:
        server, port = start_listening(
            lambda port: server_command(args.server, port, tmp, args.module, args.workers),
            cwd=home, env=env, stdout=log, stderr=subprocess.STDOUT)
        if server is None:
            print("the server did not start listening")
            return 1
        subst = {"{port}": str(port), "{base}": f"http://127.0.0.1:{port}/vela/",
                 "{pid}": str(server.pid), "{wsdls}": os.path.join(home, "Vela", "wsdls")}
        argv = []
        for a in command:
            for k, v in subst.items():
                a = a.replace(k, v)
            argv.append(a)
        try:
            status = subprocess.run(argv, timeout=args.timeout).returncode
        except subprocess.TimeoutExpired:
            print(f"client did not finish within {args.timeout:.0f} s")
            status = 1
        if server.poll() is not None and not (args.server_stops and server.returncode == 0):
            print(f"the server exited during the run (status {server.returncode})")
            status = status or 1
    finally:
        if server is not None:
            stop(server)
        log.close()
        # A sanitizer report from the server fails the run, whatever the client saw.
        with open(os.path.join(tmp, "server.log"), "rb") as f:
            if re.search(rb"WARNING: ThreadSanitizer|ERROR: AddressSanitizer|runtime error:", f.read()):
                print("the server's sanitizer reported a fault")
                status = status or 1
        if status != 0:
            with open(os.path.join(tmp, "server.log"), "rb") as f:
                tail = f.read()[-4000:].decode("utf-8", "replace")
            if tail.strip():
                print("---- server output ----\n" + tail)
        shutil.rmtree(tmp, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
