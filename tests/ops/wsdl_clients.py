#!/usr/bin/env python3
"""WSDL-driven clients call echoString on a vela_server on a random port,
using only the served WSDL: no address override, and zeep with every
address but the server's blocked.

usage: wsdl_clients.py VELA_SERVER DEPLOYMENT_DIR"""
import os
import shutil
import subprocess
import sys

import vela_ops

# zeep runs under the system interpreter, which has Debian's python3-zeep.
ZEEP = r'''
import sys, urllib.parse
import requests, zeep
from zeep.transports import Transport

class LoopbackOnly(requests.adapters.HTTPAdapter):
    def send(self, request, **kw):
        if urllib.parse.urlsplit(request.url).hostname != "127.0.0.1":
            raise requests.exceptions.ConnectionError("network blocked: " + request.url)
        return super().send(request, **kw)

session = requests.Session()
session.trust_env = False
for scheme in ("http://", "https://"):
    session.mount(scheme, LoopbackOnly())
client = zeep.Client(sys.argv[1], transport=Transport(session=session, cache=None))
# Arrays follow the served encoding schema.
strings = client.get_type("{http://soapinterop.org/xsd}ArrayOfstring")
assert client.service.echoStringArray(strings(["a", "b"])) == ["a", "b"]
print(client.service.echoString("hello from zeep"))
'''

PHP = r'''
$c = new SoapClient($argv[1], ["cache_wsdl" => WSDL_CACHE_NONE, "exceptions" => true]);
echo $c->echoString("hello from php"), "\n";
'''

PERL = r'''
use SOAP::Lite;
print SOAP::Lite->service($ARGV[0])->echoString("hello from perl"), "\n";
'''


def main():
    server_binary, deployment = sys.argv[1], sys.argv[2]
    clients = [
        ("zeep", ["/usr/bin/python3", "-c", ZEEP], "hello from zeep",
         lambda: subprocess.run(["/usr/bin/python3", "-c", "import zeep"], capture_output=True).returncode == 0),
        ("php", ["php", "-r", PHP], "hello from php", lambda: shutil.which("php") is not None),
        ("perl", ["perl", "-e", PERL], "hello from perl",
         lambda: subprocess.run(["perl", "-MSOAP::Lite", "-e", "1"], capture_output=True).returncode == 0),
    ]
    missing = [name for name, _, _, present in clients if not present()]
    if missing:
        print("skip: missing clients:", ", ".join(missing))
        return vela_ops.SKIP
    failures = []
    with vela_ops.scratch_folder("vela-wsdl-") as scratch:
        home = os.path.join(scratch, "home")
        vela_ops.copy_deployment(deployment, home)
        with vela_ops.Server(server_binary, home=home) as server:
            wsdl = f"http://127.0.0.1:{server.port}/vela/mirrorone?wsdl"
            status, text = server.request("GET", "/vela/mirrorone?wsdl", headers={"Host": f"127.0.0.1:{server.port}"})
            if f'location="http://127.0.0.1:{server.port}/vela/mirrorone"' not in text:
                failures.append("the served WSDL does not name the server's address")
            env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")}
            for name, command, expected, _ in clients:
                run = subprocess.run(command + [wsdl], capture_output=True, text=True, timeout=60, env=env)
                if run.returncode != 0 or run.stdout.strip() != expected:
                    failures.append(f"{name}: status {run.returncode}, out {run.stdout!r}, err {run.stderr[-2000:]}")
            # A caller's credentials and the bodies are never written down.
            server.request("POST", "/vela/mirrorone", "<not-soap secret-body/>",
                           {"Authorization": "Basic c2VjcmV0LXVzZXI6c2VjcmV0LXBhc3M="})
        logs = ""
        for name in ("access.log", "error.log"):
            with open(os.path.join(home, "logs", name)) as f:
                logs += f.read()
        posts = [line for line in logs.splitlines() if " POST /vela/mirrorone mirrorone echoString 200 - " in line]
        if len(posts) != len(clients):
            failures.append("access.log lacks the calls:\n" + logs)
        for secret in ("hello from", "secret", "c2VjcmV0"):
            if secret in logs:
                failures.append(f"the logs hold {secret!r}:\n{logs}")
    return vela_ops.report(failures)


if __name__ == "__main__":
    sys.exit(main())
