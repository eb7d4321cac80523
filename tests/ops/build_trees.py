#!/usr/bin/env python3
"""One source tree, two build trees: the tree under test and a release tree
configured after it. Each tree's server serves its own tree's libraries, and
neither configuring nor building changes anything in the source tree.

usage: build_trees.py CMAKE SOURCE_DIR THIS_BUILD_DIR OTHER_BUILD_DIR"""
import os
import re
import subprocess
import sys

import vela_ops

TARGETS = ["vela_server", "mirrorone", "mirrortwo", "hookone", "hooktwo"]


def source_state(source):
    """What git sees of the source tree (nothing when it is not a checkout),
    and the shipped deployment folder's listing."""
    status = subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=all"],
                            capture_output=True, text=True)
    listing = sorted(os.path.relpath(os.path.join(d, f), source)
                     for d, _, files in os.walk(os.path.join(source, "deploy")) for f in files)
    return (status.stdout if status.returncode == 0 else None), listing


def mapped_library(line):
    """The library file a maps line stands for. The engine maps a private
    copy beside the library (".NAME.vela-PID-XXXXXX", unlinked at once),
    which stands for NAME in the same folder."""
    path = line.split(None, 5)[-1].strip()
    if path.endswith(" (deleted)"):
        path = path[:-len(" (deleted)")]
    folder, name = os.path.split(path)
    copy = re.match(r"\.(.+)\.vela-\d+-\w{6}$", name)
    return os.path.join(folder, copy.group(1)) if copy else path


def loaded_libraries(pid):
    """Paths of the mirror libraries mapped by `pid` and its children."""
    pids = [pid]
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            pids += [int(p) for p in f.read().split()]
    except OSError:
        pass
    paths = set()
    for p in pids:
        try:
            with open(f"/proc/{p}/maps") as f:
                paths |= {mapped_library(line) for line in f if "libmirror" in line}
        except OSError:
            pass
    return paths


def main():
    cmake, source, this_tree, other_tree = sys.argv[1:5]
    failures = []
    before = source_state(source)
    configure = subprocess.run([cmake, "-S", source, "-B", other_tree, "-DCMAKE_BUILD_TYPE=Release",
                                "-DVELA_SANITIZE=OFF", "-DVELA_TESTS=OFF", "-DVELA_BENCH=OFF"],
                               capture_output=True, text=True)
    build = configure.returncode == 0 and subprocess.run(
        [cmake, "--build", other_tree, "-j2", "--target", *TARGETS], capture_output=True, text=True)
    if configure.returncode != 0 or build.returncode != 0:
        print("FAIL the release tree does not build:", (configure.stderr + (build.stderr if build else ""))[-3000:])
        return 1
    after = source_state(source)
    if before != after:
        failures.append(f"the source tree changed:\nbefore {before}\nafter {after}")

    for tree in (this_tree, other_tree):
        deployment = os.path.join(tree, "deploy")
        server_binary = os.path.join(tree, "transport", "server", "vela_server")
        with vela_ops.Server(server_binary, home=deployment) as server:
            status, text = server.call("mirrorone", "echoString", "inputString", "own libraries")
            libraries = loaded_libraries(server.proc.pid)
            alive = server.alive()
        own = os.path.realpath(os.path.join(tree, "lib", "libmirrorone.so"))
        if status != 200 or "own libraries" not in text or not alive:
            failures.append(f"{tree}: echoString answered {status} {text[:200]}")
        if {os.path.realpath(p) for p in libraries} != {own}:
            failures.append(f"{tree}: serves {sorted(libraries)}, not its own {own}")
    return vela_ops.report(failures)


if __name__ == "__main__":
    sys.exit(main())
