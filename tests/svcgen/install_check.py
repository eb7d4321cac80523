#!/usr/bin/env python3
"""A service author outside the source tree: after `cmake --install` into a
fresh prefix, the installed svcgen builds the calculator from its header and
a static library compiled here, and the installed vela_server serves it.

usage: install_check.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "mirror"), os.path.join(HERE, "..", "ops")]
import soap_raw  # noqa: E402
from vela_ops import start_listening, stop  # noqa: E402

ADD = ('<?xml version="1.0"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"'
       ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
       '<soap:Body><m:add xmlns:m="http://vela.example.org/"><inputinta xsi:type="xsd:int">40</inputinta>'
       '<inputintb xsi:type="xsd:int">2</inputintb></m:add></soap:Body></soap:Envelope>')


def run(argv, **kw):
    print("$ " + " ".join(argv), flush=True)
    subprocess.run(argv, check=True, timeout=240, **kw)


def main():
    build, source = sys.argv[1], sys.argv[2]
    tmp = tempfile.mkdtemp(prefix="vela-install-")
    server = None
    try:
        prefix = os.path.join(tmp, "prefix")
        run(["cmake", "--install", build, "--prefix", prefix], stdout=subprocess.DEVNULL)
        svcgen = os.path.join(prefix, "bin", "svcgen")
        vela_server = os.path.join(prefix, "bin", "vela_server")

        # The author's own tree: the header, and the implementation as a
        # static library.
        author = os.path.join(tmp, "author")
        os.makedirs(author)
        for name in ("Calculator.h", "Calculator.cpp"):
            shutil.copy(os.path.join(source, "services", "calculator", name), author)
        run(["g++", "-c", "-fPIC", "-O2", "Calculator.cpp", "-o", "Calculator.o"], cwd=author)
        run(["ar", "rcs", "libcalcimpl.a", "Calculator.o"], cwd=author)
        out = subprocess.run([svcgen, "/I.", "/L.", "/llibcalcimpl.a", "/SCalculator", "/ocalculator",
                              "Calculator.h"], cwd=author, capture_output=True, text=True, timeout=240)
        print(out.stdout + out.stderr)
        if out.returncode != 0:
            print("FAIL svcgen exited with", out.returncode)
            return 1
        include = "-I" + os.path.join(prefix, "bin", "..", "include")
        if include not in out.stdout:
            print("FAIL the installed svcgen did not use the installed headers")
            return 1

        # A deployment of that library alone.
        home = os.path.join(tmp, "home")
        os.makedirs(os.path.join(home, "Vela", "wsdls"))
        shutil.copy(os.path.join(author, "calculator.wsdl"), os.path.join(home, "Vela", "wsdls"))
        with open(os.path.join(home, "server.wsdd"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                    '<deployment xmlns="http://vela.example.org/vela/wsdd/">\n'
                    ' <service name="calculator" provider="CPP:RPC">\n'
                    f'  <parameter name="className" value="{author}/libcalculator.so"/>\n'
                    '  <parameter name="allowedMethods" value="add"/>\n'
                    ' </service>\n</deployment>\n')
        with open(os.path.join(home, "velacpp.conf"), "w") as f:
            f.write("WSDDFILEPATH:" + os.path.join(home, "server.wsdd") + "\n")
        env = dict(os.environ, VELA_HOME=home)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        server, port = start_listening(lambda port: [vela_server, str(port)], cwd=home, env=env)
        if server is None:
            print("FAIL vela_server did not start")
            return 1
        status, _, body = soap_raw.post(port, "calculator", ADD, soap_action='"calculator"')
        element = soap_raw.response_element(body)
        answer = element[0].text if element is not None and len(element) else None
        if status != 200 or answer != "42":
            print(f"FAIL add answered {status} {body[:400]!r}")
            return 1
        print("ok the installed vela_server serves the calculator built by the installed svcgen")
        return 0
    finally:
        if server is not None:
            stop(server)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
