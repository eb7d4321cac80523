#!/usr/bin/env python3
"""Hot deploy end to end: a vela_server on a copy of the shipped deployment
with a users file made here, and one scenario against it.

usage: hot_deploy.py --server BIN --deploy DIR --libdir DIR --calc-v1 SO
                     --calc-v2 SO --clients DIR [--module MOD_VELA --workers N] MODE
With --module the server is morvexd with mod_vela on N workers.
MODE: php | perl (the client scripts deploy, call, redeploy, undeploy),
credentials (401 and nothing changes), library_swap (a deployed library
overwritten in place, then redeployed), load (deploy/undeploy cycles while
32 connections call another service), kill (server killed while deploying).
Exit status 0 when every check held, 77 when a needed program is missing.
"""
import argparse
import base64
import http.client
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "mirror"), os.path.join(HERE, "..", "ops")]
from run_with_server import prepare_home, server_command  # noqa: E402
from vela_ops import start_listening, stop  # noqa: E402

SKIP = 77
ADMIN = ("root-admin", "s3cret-Admin")
USER = ("plain-user", "user-pass")
NS = "http://vela.example.org/CPP_Deployment"
failures = []


def check(ok, what):
    print(("ok " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def hashed(password):
    return subprocess.run(["openssl", "passwd", "-6", password], check=True, capture_output=True,
                          text=True).stdout.strip()


class Server:
    def __init__(self, args, tmp):
        self.args = args
        self.home = os.path.join(tmp, "deploy")
        prepare_home(args.deploy, args.libdir, self.home)
        with open(os.path.join(self.home, "users"), "w") as f:
            f.write(f"{ADMIN[0]}:{hashed(ADMIN[1])}:admin\n{USER[0]}:{hashed(USER[1])}:user\n")
        self.wsdd = os.path.join(self.home, "server.wsdd")
        self.svc = os.path.join(tmp, "svc")
        os.makedirs(self.svc)
        self.calc = os.path.join(self.svc, "libcalc.so")
        shutil.copy(args.calc_v1, self.calc)
        self.log = open(os.path.join(tmp, "server.log"), "ab")
        self.proc = None
        self.port = None

    def start(self):
        env = dict(os.environ, VELA_HOME=self.home)
        env.setdefault("ASAN_OPTIONS", "quarantine_size_mb=8:detect_leaks=0")
        self.proc, self.port = start_listening(
            lambda port: server_command(self.args.server, port, os.path.dirname(self.home),
                                        self.args.module, self.args.workers),
            cwd=self.home, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        if self.proc is None:
            raise RuntimeError("vela_server did not start listening")

    def stop(self):
        if self.proc is not None:
            stop(self.proc)

    def kill(self):
        os.kill(self.proc.pid, signal.SIGKILL)
        self.proc.wait()

    def base(self):
        return f"http://127.0.0.1:{self.port}/vela/"

    def rss_kb(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0


def envelope(method, ns, parts):
    body = "".join(parts)
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
            f'<SOAP-ENV:Body><m:{method} xmlns:m="{ns}">{body}</m:{method}></SOAP-ENV:Body>'
            '</SOAP-ENV:Envelope>')


def deploy_body(name, library, methods):
    items = "".join(f'<item xsi:type="xsd:string">{m}</item>' for m in methods)
    return envelope("deploy", NS, [
        f'<serviceName xsi:type="xsd:string">{name}</serviceName>',
        f'<libraryPath xsi:type="xsd:string">{library}</libraryPath>',
        f'<methodNames xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="xsd:string[{len(methods)}]">{items}</methodNames>'])


def undeploy_body(name):
    return envelope("undeploy", NS, [f'<serviceName xsi:type="xsd:string">{name}</serviceName>'])


def post(conn, path, body, credentials=None, action='""'):
    headers = {"Content-Type": "text/xml; charset=utf-8", "SOAPAction": action}
    if credentials:
        token = base64.b64encode(f"{credentials[0]}:{credentials[1]}".encode()).decode()
        headers["Authorization"] = "Basic " + token
    conn.request("POST", path, body=body.encode(), headers=headers)
    response = conn.getresponse()
    return response.status, response.read().decode("utf-8", "replace")


def get(port, path):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    conn.request("GET", path)
    response = conn.getresponse()
    text = response.read().decode("utf-8", "replace")
    conn.close()
    return response.status, text


def admin_call(port, body, credentials=ADMIN):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    try:
        return post(conn, "/vela/registrar", body, credentials)
    finally:
        conn.close()


def add_call(port, a, b, service="calc"):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    try:
        return post(conn, "/vela/" + service, envelope("add", "urn:calc", [
            f'<a xsi:type="xsd:int">{a}</a>', f'<b xsi:type="xsd:int">{b}</b>']))
    finally:
        conn.close()


def add_call_method(port, method, a, b):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    try:
        return post(conn, "/vela/calc", envelope(method, "urn:calc", [
            f'<a xsi:type="xsd:int">{a}</a>', f'<b xsi:type="xsd:int">{b}</b>']))
    finally:
        conn.close()


def descriptor_problems(path, expect_calc=None):
    """What is wrong with the descriptor at `path` as a complete shipped
    deployment; empty when nothing is."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        return [f"descriptor does not parse: {e}"]
    local = lambda tag: tag.rsplit("}", 1)[-1]
    problems = []
    services = {s.get("name"): s for s in root if local(s.tag) == "service"}
    for name in ("mirrorone", "mirrortwo", "registrar"):
        if name not in services:
            problems.append(f"service {name} missing")
    if "registrar" in services:
        params = {p.get("name"): p.get("value") for p in services["registrar"] if local(p.tag) == "parameter"}
        if params.get("allowedRoles") != "admin" or params.get("allowedMethods") != "deploy undeploy":
            problems.append(f"registrar entry changed: {params}")
    flows = [h.get("type") for g in root if local(g.tag) == "globalConfiguration" for f in g for h in f]
    if len(flows) != 2:
        problems.append(f"global flows changed: {flows}")
    if expect_calc is not None and ("calc" in services) != expect_calc:
        problems.append(f"calc {'missing' if expect_calc else 'still there'}")
    return problems


def run_client(server, argv):
    print("$ " + " ".join(argv), flush=True)
    status = subprocess.run(argv, timeout=200).returncode
    check(status == 0, f"{argv[0]} client passed")


def scenario_client(server, args, program):
    if shutil.which(program) is None:
        print(f"skip: {program} is not installed")
        return SKIP
    script = os.path.join(args.clients, "php_admin.php" if program == "php" else "perl_admin.pl")
    run_client(server, [program, script, server.base(), f"{ADMIN[0]}:{ADMIN[1]}", server.calc, server.wsdd])
    check(not descriptor_problems(server.wsdd, expect_calc=False), "descriptor complete after the client's steps")
    return 0


def scenario_credentials(server, args):
    before = open(server.wsdd, "rb").read()
    body = deploy_body("calc", server.calc, ["add"])
    for who, credentials, status in (("no credentials", None, 401), ("wrong password", (ADMIN[0], "nope"), 401),
                                     ("unknown user", ("ghost", ADMIN[1]), 401), ("user without admin role", USER, 403)):
        got, text = admin_call(server.port, body, credentials)
        check(got == status, f"{who}: status {got}, expected {status}")
        if got == 401:
            conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
            conn.request("POST", "/vela/registrar", body=body.encode(),
                         headers={"Content-Type": "text/xml", "SOAPAction": '""'})
            challenge = conn.getresponse().getheader("WWW-Authenticate") or ""
            conn.close()
            check(challenge.startswith("Basic"), f"{who}: Basic challenge ({challenge!r})")
    check(open(server.wsdd, "rb").read() == before, "refused callers changed nothing in the descriptor")
    check(">calc<" not in get(server.port, "/vela/")[1], "refused callers deployed nothing")
    # Refusals with a reason; nothing changes either.
    for what, payload, reason in (
            ("bad service name", deploy_body("bad name", server.calc, ["add"]), "service name"),
            ("bad method name", deploy_body("calc", server.calc, ["a b"]), "XML name"),
            ("missing library", deploy_body("calc", server.calc + ".missing", ["add"]), "no library file"),
            ("empty method list", deploy_body("calc", server.calc, []), "at least one method"),
            ("unknown service", undeploy_body("nosuch"), "not deployed")):
        got, text = admin_call(server.port, payload)
        check(got == 500 and reason in text and "deployReturn" not in text, f"{what}: fault with its reason")
    check(open(server.wsdd, "rb").read() == before, "refused requests changed nothing in the descriptor")

    # The method names in the forms other clients send them: untyped items
    # (WSDL-only clients) and a SOAP 1.2 array with itemType and arraySize.
    untyped = envelope("deploy", NS, [
        f"<serviceName>calc</serviceName><libraryPath>{server.calc}</libraryPath>",
        "<methodNames><item>add</item><item>sub</item></methodNames>"])
    soap12 = untyped.replace("http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope") \
        .replace("<methodNames>", '<methodNames xmlns:enc="http://www.w3.org/2003/05/soap-encoding" '
                                  'enc:itemType="xsd:string" enc:arraySize="1">') \
        .replace("<item>add</item><item>sub</item>", "<item>sub</item>")
    for what, payload, allowed, refused in (("untyped items", untyped, "add", None),
                                            ("SOAP 1.2 array", soap12, "sub", "add")):
        got, text = admin_call(server.port, payload)
        check(got == 200 and "deployReturn" in text, f"{what}: deployed ({got})")
        expected = 11 if allowed == "add" else 7
        check(f">{expected}<" in add_call_method(server.port, allowed, 9, 2)[1], f"{what}: {allowed} answers")
        if refused:
            check(add_call_method(server.port, refused, 9, 2)[0] == 500, f"{what}: {refused} refused")
    return 0


def scenario_library_swap(server, args):
    got, text = admin_call(server.port, deploy_body("calc", server.calc, ["add", "version"]))
    check(got == 200 and ">1<" in text, "calc deployed")
    conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=20)
    version = lambda: post(conn, "/vela/calc", envelope("version", "urn:calc", []))
    check("v1" in version()[1], "v1 answers")
    # Overwritten in place, as `cp` does: the running server must not notice.
    subprocess.run(["cp", args.calc_v2, server.calc], check=True)
    status, text = version()
    check(status == 200 and "v1" in text, f"after cp over the library the old code still answers ({status})")
    check(add_call(server.port, 2, 3)[1].count(">5<") == 1, "add still works after cp")
    got, text = admin_call(server.port, deploy_body("calc", server.calc, ["add", "version"]))
    check(got == 200, "calc redeployed")
    check("v2" in version()[1], "after the redeploy the new code answers")
    # A new file renamed into place, then redeployed: the newest code again.
    fresh = server.calc + ".new"
    shutil.copy(args.calc_v1, fresh)
    os.rename(fresh, server.calc)
    admin_call(server.port, deploy_body("calc", server.calc, ["add", "version"]))
    check("v1" in version()[1], "a renamed-in replacement runs after its redeploy")
    conn.close()
    return 0


def scenario_load(server, args):
    stop_flag = threading.Event()
    counts = {"ok": 0, "bad": 0, "resets": 0}
    lock = threading.Lock()
    bad_examples = []

    def caller(k):
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        n = 0
        while not stop_flag.is_set():
            word = f"w{k}-{n}"
            n += 1
            body = envelope("echoString", "http://soapinterop.org/",
                            [f'<inputString xsi:type="xsd:string">{word}</inputString>'])
            try:
                status, text = post(conn, "/vela/mirrorone", body, action='"http://soapinterop.org/"')
            except (ConnectionResetError, http.client.RemoteDisconnected):
                # Dropped before any answer came: counted (a failure of its
                # own), and sent again so the answers can still be checked.
                with lock:
                    counts["resets"] += 1
                conn.close()
                conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
                try:
                    status, text = post(conn, "/vela/mirrorone", body, action='"http://soapinterop.org/"')
                except (OSError, http.client.HTTPException) as e:
                    status, text = 0, repr(e)
            except (OSError, http.client.HTTPException) as e:
                status, text = 0, repr(e)
                conn.close()
                conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
            good = status == 200 and f">{word}<" in text
            with lock:
                counts["ok" if good else "bad"] += 1
                if not good and len(bad_examples) < 3:
                    bad_examples.append(text[:300])
        conn.close()

    threads = [threading.Thread(target=caller, args=(k,)) for k in range(32)]
    for t in threads:
        t.start()
    cycles_ok = 0
    rss = []
    try:
        for cycle in range(100):
            a = admin_call(server.port, deploy_body("calc", server.calc, ["add"]))
            b = add_call(server.port, 20, cycle)
            c = admin_call(server.port, undeploy_body("calc"))
            if a[0] == 200 and f">{20 + cycle}<" in b[1] and c[0] == 200:
                cycles_ok += 1
            if cycle in (10, 40, 70, 99):
                rss.append(server.rss_kb())
    finally:
        stop_flag.set()
        for t in threads:
            t.join()
    print(f"calls by the 32 connections: {counts['ok']} good, {counts['bad']} failed or wrong, "
          f"{counts['resets']} connections dropped before an answer and sent again; "
          f"RSS after 10, 40, 70, 100 cycles: {rss} kB", flush=True)
    check(cycles_ok == 100, f"{cycles_ok} of 100 deploy/call/undeploy cycles held")
    check(counts["bad"] == 0 and counts["ok"] > 0, f"no failed or wrong answers for the others {bad_examples}")
    check(counts["resets"] == 0, "no connection dropped before its answer")
    # Flat: 90 further cycles may not grow the server by more than the
    # sanitizer's quarantine of freed memory (8 MiB) holds.
    check(rss[-1] - rss[0] < 8192, "memory flat over the cycles")
    check(not descriptor_problems(server.wsdd, expect_calc=False), "descriptor complete after the cycles")
    return 0


def scenario_kill(server, args):
    for round_ in range(6):
        stop_flag = threading.Event()

        def admin_loop():
            i = 0
            while not stop_flag.is_set():
                try:
                    admin_call(server.port, deploy_body(f"calc{i % 3}", server.calc, ["add", f"m{i}"]))
                    admin_call(server.port, undeploy_body(f"calc{(i + 1) % 3}"))
                except (OSError, http.client.HTTPException):
                    pass
                i += 1

        workers = [threading.Thread(target=admin_loop) for _ in range(2)]
        for w in workers:
            w.start()
        time.sleep(0.3 + random.random() * 0.7)
        server.kill()
        stop_flag.set()
        for w in workers:
            w.join()
        problems = descriptor_problems(server.wsdd)
        check(not problems, f"round {round_}: descriptor whole after the kill {problems}")
        leftovers = [f for f in os.listdir(server.home) if f.startswith(".server.wsdd.new")]
        for f in leftovers:
            os.unlink(os.path.join(server.home, f))
        server.start()
        status, page = get(server.port, "/vela/")
        check(status == 200 and "registrar" in page and "mirrorone" in page, f"round {round_}: restarted and serving")
    return 0


def main():
    ap = argparse.ArgumentParser()
    for name in ("--server", "--deploy", "--libdir", "--calc-v1", "--calc-v2", "--clients"):
        ap.add_argument(name, required=True)
    ap.add_argument("--module")
    ap.add_argument("--workers", type=int, default=8)
    ap.add_argument("mode", choices=["php", "perl", "credentials", "library_swap", "load", "kill"])
    args = ap.parse_args()
    if shutil.which("openssl") is None:
        print("skip: openssl is not installed")
        return SKIP
    tmp = tempfile.mkdtemp(prefix="vela-registrar-")
    server = Server(args, tmp)
    status = 1
    try:
        server.start()
        if args.mode in ("php", "perl"):
            status = scenario_client(server, args, args.mode)
        else:
            status = {"credentials": scenario_credentials, "library_swap": scenario_library_swap,
                      "load": scenario_load, "kill": scenario_kill}[args.mode](server, args)
        if server.proc.poll() is not None:
            check(False, f"vela_server still running (exited with {server.proc.returncode})")
    except Exception as e:  # a broken scenario is a failure, with the server's log
        check(False, f"scenario raised {e!r}")
    finally:
        server.stop()
        server.log.close()
        if failures:
            with open(os.path.join(tmp, "server.log"), "rb") as f:
                print("---- vela_server output ----\n" + f.read()[-4000:].decode("utf-8", "replace"))
        shutil.rmtree(tmp, ignore_errors=True)
    if status == SKIP:
        return SKIP
    return 1 if failures or status else 0


if __name__ == "__main__":
    sys.exit(main())
