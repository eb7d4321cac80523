#!/usr/bin/env python3
"""The service page in headless Chromium: one row per deployed service, each
WSDL link loads, descriptor texts are escaped, and the page logs nothing to
the console.

usage: service_page.py VELA_SERVER DEPLOYMENT_DIR"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import urllib.parse
import urllib.request

import vela_ops

EXTRA = ('<service name="mirror-three" provider="CPP:RPC" description="Echoes &lt;script&gt;'
         'console.error(&quot;injected&quot;)&lt;/script&gt; &amp; more">\n'
         '  <parameter name="className" value="lib/libmirrorone.so"/>\n'
         '  <parameter name="allowedMethods" value="echoString"/>\n </service>\n</deployment>')


class Rows(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.in_body, self.cell = [], False, None

    def handle_starttag(self, tag, attrs):
        if tag == "tbody":
            self.in_body = True
        elif self.in_body and tag == "tr":
            self.rows.append({"cells": [], "links": []})
        elif self.in_body and tag == "td":
            self.cell = ""
        elif self.in_body and tag == "a":
            self.rows[-1]["links"].append(dict(attrs).get("href"))

    def handle_endtag(self, tag):
        if tag == "tbody":
            self.in_body = False
        elif tag == "td" and self.cell is not None:
            self.rows[-1]["cells"].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def chromium(url, profile):
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0", "--dump-dom", url]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return subprocess.run(command, capture_output=True, text=True, timeout=90)


def main():
    server_binary, deployment = sys.argv[1], sys.argv[2]
    if shutil.which("chromium") is None:
        print("skip: chromium is not installed")
        return vela_ops.SKIP
    failures = []
    with vela_ops.scratch_folder("vela-page-") as scratch:
        home = os.path.join(scratch, "home")
        vela_ops.copy_deployment(deployment, home)
        wsdd = os.path.join(home, "server.wsdd")
        with open(wsdd) as f:
            text = f.read()
        with open(wsdd, "w") as f:
            f.write(text.replace("</deployment>", EXTRA))
        shutil.copy(os.path.join(home, "Vela/wsdls/mirrorone.wsdl"), os.path.join(home, "Vela/wsdls/mirror-three.wsdl"))
        services = sorted(re.findall(r'<service name="([^"]+)"', text) + ["mirror-three"])

        with vela_ops.Server(server_binary, home=home) as server:
            page = f"http://127.0.0.1:{server.port}/vela/"
            os.makedirs(os.path.join(scratch, "profile"))
            run = chromium(page, os.path.join(scratch, "profile"))
            if run.returncode != 0:
                failures.append(f"chromium failed ({run.returncode}): {run.stderr[-2000:]}")
            console = [line for line in run.stderr.splitlines() if ":CONSOLE" in line]
            if console:
                failures.append("console messages: " + "\n".join(console))
            dom = run.stdout
            if not dom.startswith("<!DOCTYPE html>") or "<title>" not in dom or 'charset="utf-8"' not in dom:
                failures.append("not an HTML5 document with title and charset:\n" + dom[:500])
            rows = Rows()
            rows.feed(dom)
            names = [row["cells"][0] if row["cells"] else None for row in rows.rows]
            if names != services:
                failures.append(f"rows {names}, deployed {services}")
            for row in rows.rows:
                if len(row["links"]) != 1:
                    failures.append(f"row {row} has no single WSDL link")
                    continue
                link = urllib.parse.urljoin(page, row["links"][0])
                with urllib.request.urlopen(link, timeout=10) as answer:
                    body = answer.read().decode()
                    if answer.status != 200 or "<definitions" not in body:
                        failures.append(f"{link}: status {answer.status}, not a WSDL")
            three = [row for row in rows.rows if row["cells"] and row["cells"][0] == "mirror-three"]
            if not three or three[0]["cells"][2] != 'Echoes <script>console.error("injected")</script> & more':
                failures.append(f"description not shown as text: {three}")
    return vela_ops.report(failures)


if __name__ == "__main__":
    sys.exit(main())
