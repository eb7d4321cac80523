#!/usr/bin/env python3
"""Broken set-ups of vela_server: each is told on standard error in one line
naming the file and the problem, and the server goes on serving what it can.

usage: broken_setups.py VELA_SERVER DEPLOYMENT_DIR"""
import os
import re
import shutil
import sys

import vela_ops

MIRRORONE = '''  <service name="mirrorone" provider="CPP:RPC">
    <parameter name="className" value="lib/libmirrorone.so"/>
    <parameter name="allowedMethods" value="echoString"/>
  </service>
'''


def descriptor(*services):
    return ('<?xml version="1.0"?>\n<deployment xmlns="http://vela.example.org/vela/wsdd/">\n'
            + "".join(services) + "</deployment>\n")


def write(home, name, text, mode="w"):
    with open(os.path.join(home, name), mode) as f:
        f.write(text)


def echo_works(server):
    status, text = server.call("mirrorone", "echoString", "inputString", "still here")
    return status == 200 and "still here" in text


def page_status(server):
    return server.request("GET", "/vela/")[0]


# name, how to break the home, the line expected on stderr (a regular
# expression; {home} is the home folder), and what must still hold.
CASES = [
    ("missing velacpp.conf",
     lambda home: os.remove(os.path.join(home, "velacpp.conf")),
     r"{home}/velacpp\.conf: cannot open: No such file or directory",
     lambda server: page_status(server) == 503),
    ("garbled velacpp.conf",
     lambda home: write(home, "velacpp.conf", b"\x7fELF\x01\x02garbage\nWSDDFILEPATH:server.wsdd\nWSDDPATH:x\n", "wb"),
     r"{home}/velacpp\.conf:1: not a KEY:value line|{home}/velacpp\.conf:3: unknown key 'WSDDPATH'",
     echo_works),
    ("velacpp.conf without a descriptor",
     lambda home: write(home, "velacpp.conf", "VELALOGPATH:logs\n"),
     r"{home}/velacpp\.conf: no WSDDFILEPATH line",
     lambda server: page_status(server) == 503),
    ("descriptor missing",
     lambda home: write(home, "velacpp.conf", "WSDDFILEPATH:nothere.wsdd\n"),
     r"{home}/nothere\.wsdd: cannot read the descriptor: No such file or directory",
     lambda server: page_status(server) == 503),
    ("descriptor not XML",
     lambda home: write(home, "server.wsdd", "this is not <xml at all\n"),
     r"{home}/server\.wsdd:1:\d+: not well-formed XML",
     lambda server: page_status(server) == 503),
    ("descriptor cut short",
     lambda home: write(home, "server.wsdd", descriptor(MIRRORONE)[:-30]),
     r"{home}/server\.wsdd:\d+:\d+: not well-formed XML",
     lambda server: page_status(server) == 503),
    ("descriptor with another root",
     lambda home: write(home, "server.wsdd", descriptor(MIRRORONE).replace("deployment", "deploy")),
     r"{home}/server\.wsdd:2: the root element is <deploy>, not <deployment>",
     lambda server: page_status(server) == 503),
    ("library path that names no file",
     lambda home: write(home, "server.wsdd", descriptor(
         MIRRORONE, '  <service name="ghost">\n    <parameter name="className" value="lib/libghost.so"/>\n'
         '  </service>\n')),
     r"{home}/server\.wsdd:8: library {home}/lib/libghost\.so: No such file or directory",
     echo_works),
    ("service without a library",
     lambda home: write(home, "server.wsdd", descriptor(
         MIRRORONE, '  <service name="empty">\n    <parameter name="allowedMethods" value="x"/>\n'
         '  </service>\n')),
     r"{home}/server\.wsdd:7: service 'empty' names no library",
     echo_works),
    ("library that does not load",
     lambda home: write(home, "lib/libmirrortwo.so", "not a shared library\n" * 20),
     r"{home}/lib/libmirrortwo\.so: cannot load the library: .*invalid ELF header",
     lambda server: (server.call("mirrortwo", "echoStructAsSimpleTypes", "inputStruct", "")[0] == 500
                     and server.call("mirrortwo", "echoStructAsSimpleTypes", "inputStruct", "")[0] == 500
                     and echo_works(server))),
    ("log folder that cannot be made",
     lambda home: write(home, "velacpp.conf", "WSDDFILEPATH:server.wsdd\nVELALOGPATH:/proc/vela-logs\n"),
     r"/proc/vela-logs: cannot create the log folder",
     echo_works),
]


def main():
    server_binary, deployment = sys.argv[1], sys.argv[2]
    failures = []
    for name, breakage, expected, still in CASES:
        with vela_ops.scratch_folder("vela-broken-") as scratch:
            home = os.path.join(scratch, "home")
            vela_ops.copy_deployment(deployment, home)
            os.remove(os.path.join(home, "lib", "libmirrortwo.so"))
            shutil.copy(os.path.join(deployment, "lib", "libmirrortwo.so"), os.path.join(home, "lib"))
            breakage(home)
            with vela_ops.Server(server_binary, home=home) as server:
                held = still(server)
                alive = server.alive()
                server.stop()
                err = server.stderr()
            lines = err.splitlines()
            for pattern in expected.split("|"):
                regex = re.compile("^vela: " + pattern.format(home=re.escape(home)))
                matching = [line for line in lines if regex.search(line)]
                if len(matching) != 1:
                    failures.append(f"{name}: expected one line like {regex.pattern!r}, stderr was:\n{err}")
            # With a log folder, error.log holds the same lines, time-stamped.
            error_log = os.path.join(home, "logs", "error.log")
            if os.path.exists(error_log):
                with open(error_log) as f:
                    logged = f.read().splitlines()
                for pattern in expected.split("|"):
                    regex = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z " + pattern.format(home=re.escape(home)))
                    if not any(regex.search(line) for line in logged):
                        failures.append(f"{name}: error.log lacks {regex.pattern!r}:\n" + "\n".join(logged))
            if not (held and alive):
                failures.append(f"{name}: the server did not go on serving what it can; stderr:\n{err}")
            if not any(line.startswith("vela: vela_server serves port ") for line in lines):
                failures.append(f"{name}: no start-up line; stderr:\n{err}")

    # Without any home the server says so, and still answers.
    env = {k: v for k, v in os.environ.items() if k != "VELA_HOME"}
    with vela_ops.Server(server_binary, env=env) as server:
        held = page_status(server) == 503
        server.stop()
        if not held or "vela: VELA_HOME: not set" not in server.stderr():
            failures.append("no VELA_HOME: " + server.stderr())

    status = vela_ops.report(failures)
    print(f"{len(CASES) + 1} set-ups, {len(failures)} failures")
    return status


if __name__ == "__main__":
    sys.exit(main())
