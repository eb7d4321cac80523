#!/usr/bin/env python3
"""`cmake --install` gives a usable prefix: the installed server serves the
sample deployment under share/ with the bundled services, and a service
built outside the tree against the prefix (find_package(Vela), and
pkg-config) is deployed and answers.

usage: install_prefix.py CMAKE BUILD_DIR GREETER_SOURCE_DIR"""
import os
import subprocess
import sys

import vela_ops

GREETER_ENTRY = ('<service name="greeter" provider="CPP:RPC" description="Built outside the tree">\n'
                 '  <parameter name="className" value="{library}"/>\n'
                 '  <parameter name="allowedMethods" value="greet"/>\n </service>\n</deployment>')


def run(command, **kw):
    result = subprocess.run(command, capture_output=True, text=True, **kw)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed:\n{result.stdout[-3000:]}\n{result.stderr[-3000:]}")
    return result.stdout


def main():
    cmake, build, greeter = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    with vela_ops.scratch_folder("vela-install-") as scratch:
        try:
            prefix = os.path.join(scratch, "prefix")
            run([cmake, "--install", build, "--prefix", prefix])
            for path in ["bin/vela_server", "include/vela/common/WrapperClassHandler.h", "lib/pkgconfig/vela.pc",
                         "lib/cmake/Vela/VelaConfig.cmake", "lib/vela/libmirrorone.so",
                         "share/vela/deploy/server.wsdd", "share/vela/deploy/velacpp.conf",
                         "share/vela/deploy/Vela/wsdls/mirrorone.wsdl", "share/vela/deploy/lib/libmirrorone.so"]:
                if not os.path.exists(os.path.join(prefix, path)):
                    failures.append("not installed: " + path)
            server_binary = os.path.join(prefix, "bin", "vela_server")

            # The sample deployment, used where it was installed.
            sample = os.path.join(prefix, "share", "vela", "deploy")
            with vela_ops.Server(server_binary, home=sample) as server:
                status, text = server.call("mirrorone", "echoString", "inputString", "installed")
                if status != 200 or "installed" not in text:
                    failures.append(f"installed sample deployment: {status} {text[:300]}")

            # A service author's project, configured with the prefix only.
            env = {k: v for k, v in os.environ.items() if k not in ("CMAKE_PREFIX_PATH", "PKG_CONFIG_PATH")}
            project = os.path.join(scratch, "greeter-build")
            run([cmake, "-S", greeter, "-B", project, "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_BUILD_TYPE=Release"],
                env=env)
            run([cmake, "--build", project], env=env)
            library = os.path.join(project, "libgreeter.so")

            # The same service through pkg-config.
            cflags = run(["pkg-config", "--cflags", "vela"],
                         env=dict(env, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))).split()
            pc_library = os.path.join(scratch, "libgreeter-pc.so")
            run([os.environ.get("CXX", "g++"), "-std=c++17", "-shared", "-fPIC", *cflags,
                 os.path.join(greeter, "Greeter.cpp"), "-o", pc_library], env=env)

            for name, path in (("find_package", library), ("pkg-config", pc_library)):
                home = os.path.join(scratch, "home-" + name)
                vela_ops.copy_deployment(sample, home)
                wsdd = os.path.join(home, "server.wsdd")
                with open(wsdd) as f:
                    text = f.read()
                with open(wsdd, "w") as f:
                    f.write(text.replace("</deployment>", GREETER_ENTRY.format(library=path)))
                with vela_ops.Server(server_binary, home=home) as server:
                    status, text = server.call("greeter", "greet", "name", "author", namespace="urn:greeter")
                    if status != 200 or "Hello, author" not in text:
                        failures.append(f"greeter built with {name}: {status} {text[:300]}\n{server.stderr()}")
                    status, text = server.call("mirrorone", "echoString", "inputString", "copied")
                    if status != 200 or "copied" not in text:
                        failures.append(f"copied sample deployment: {status} {text[:300]}")
        except RuntimeError as error:
            failures.append(str(error))
    return vela_ops.report(failures)


if __name__ == "__main__":
    sys.exit(main())
