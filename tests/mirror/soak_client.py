#!/usr/bin/env python3
"""Soak: 10,000 mixed echo requests through one vela_server, every answer
checked, and the server's resident memory compared between request 1,000 and
the end. usage: soak_client.py PORT SERVER_PID [COUNT]"""
import sys
import time

import soap_raw as sr

TOTAL = 10000
WARM = 1000
SLACK_KIB = 4 * 1024
TIME_LIMIT = 200  # seconds, a bound rather than a speed goal


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def memory_verdict(name, ok, grew, slack_kib):
    """The exit status of a run whose checks gave `ok` and whose server's
    resident memory grew by `grew` KiB after the warm-up, at most
    `slack_kib` being allowed; the failure and the tally are printed."""
    if grew > slack_kib:
        print(f"FAIL {name}: resident memory grew by {grew} KiB after warm-up")
    ok = ok and grew <= slack_kib
    print(f"{name}: {1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


def children(el):
    return list(el) if el is not None else []


def same_struct(el, s):
    k = children(el)
    return (len(k) >= 3 and sr.text_of(k[0]) == s[0] and int(k[1].text) == s[1]
            and abs(float(k[2].text) - s[2]) <= 1e-6 * max(1.0, abs(s[2])))


# The check of a request the service must refuse: a Client fault.
CLIENT_FAULT = "client fault"


def answered(status, element, op, check):
    """Whether the answer to a request of case() is the expected one."""
    if element is None:
        return False
    if check == CLIENT_FAULT:
        code = element.find("faultcode")
        return (status == 500 and element.tag == f"{{{sr.SOAP_ENV}}}Fault" and code is not None
                and (code.text or "").endswith(":Client"))
    return status in (200, 500) and element.tag == f"{{{sr.INTEROP}}}{op}Response" and check(children(element))


def case(i):
    """(service, operation, params, check(response element) -> bool) for request i."""
    kind = i % 14
    text = f"soak {i} <&> Grüße"
    s = (f"s{i}&", i - 5000, i + 0.5)
    if kind == 0:
        return ("mirrorone", "echoString", sr.value("inputString", "string", text),
                lambda r: sr.text_of(r[0]) == text)
    if kind == 1:
        ints = [i, -i, 7, 2147483647]
        return ("mirrorone", "echoIntegerArray", sr.array("inputIntegerArray", "int", ints),
                lambda r: [int(x.text) for x in r[0]] == ints)
    if kind == 2:
        return ("mirrorone", "echoStruct", sr.struct("inputStruct", s),
                lambda r: same_struct(r[0], s))
    if kind == 3:
        items = [(f"a{i}", i, 0.25), (f"b{i}", -i, 1.5), ("c", 0, 0.0)]
        params = ('<inputStructArray xsi:type="soapenc:Array" soapenc:arrayType="s:SOAPStruct[3]">'
                  + "".join(sr.struct("item", x) for x in items) + "</inputStructArray>")
        return ("mirrorone", "echoStructArray", params,
                lambda r: len(r[0]) == 3 and all(same_struct(e, x) for e, x in zip(r[0], items)))
    if kind == 4:
        f = i + 0.5
        return ("mirrorone", "echoFloat", sr.value("inputFloat", "float", f),
                lambda r: float(r[0].text) == f)
    if kind == 5:
        return ("mirrorone", "echoDate", sr.value("inputDate", "dateTime", "2003-09-03T14:23:06+05:00"),
                lambda r: sr.text_of(r[0]) == "2003-09-03T09:23:06Z")
    if kind == 6:
        strings = [f"v{i}-{j}" for j in range(5)]
        params = sr.struct("inputStruct", s, "SOAPArrayStruct", sr.array("varArray", "string", strings))
        return ("mirrortwo", "echoNestedArray", params,
                lambda r: same_struct(r[0], s) and [sr.text_of(x) for x in r[0][3]] == strings)
    if kind == 7:
        grid = [f"r{r}c{c}-{i}" for r in range(2) for c in range(3)]
        return ("mirrortwo", "echo2DStringArray", sr.array("input2DStringArray", "string", grid, "2,3"),
                lambda r: [sr.text_of(x) for x in r[0]] == grid
                and r[0].get(f"{{{sr.ENC11}}}arrayType") == "xsd:string[2,3]")
    if kind == 8:
        inner = (f"in{i}", i, -0.125)
        params = sr.struct("inputStruct", s, "SOAPStructStruct", sr.struct("varStruct", inner))
        return ("mirrortwo", "echoNestedStruct", params,
                lambda r: same_struct(r[0], s) and same_struct(r[0][3], inner))
    if kind == 9:
        b64 = "AAEC/v8gYmluYXJ5IA=="
        return ("mirrorone", "echoBase64", sr.value("inputBase64", "base64Binary", b64),
                lambda r: sr.text_of(r[0]) == b64)
    if kind == 10:
        flag = "true" if i % 24 < 12 else "false"
        return ("mirrorone", "echoBoolean", sr.value("inputBoolean", "boolean", flag),
                lambda r: sr.text_of(r[0]) in (("1", "true") if flag == "true" else ("0", "false")))
    if kind == 11:
        strings = [f"item {j} of {i}" for j in range(20)]
        return ("mirrorone", "echoStringArray", sr.array("inputStringArray", "string", strings),
                lambda r: [sr.text_of(x) for x in r[0]] == strings)
    # Failure paths count too: they must not keep anything either.
    if kind == 12:
        return ("mirrortwo", "echoNestedStruct", "", CLIENT_FAULT)
    partial = ('<inputStructArray xsi:type="soapenc:Array" soapenc:arrayType="s:SOAPStruct[3]">'
               + sr.struct("item", s) + "</inputStructArray>")
    return ("mirrorone", "echoStructArray", partial, CLIENT_FAULT)


def main():
    port, pid = int(sys.argv[1]), int(sys.argv[2])
    total = int(sys.argv[3]) if len(sys.argv) > 3 else TOTAL
    start = time.monotonic()
    wrong = 0
    warm_rss = None
    for i in range(total):
        if time.monotonic() - start > TIME_LIMIT:
            print(f"FAIL soak: stopped after {i} requests at the {TIME_LIMIT} s bound")
            return 1
        service, op, params, check = case(i)
        try:
            status, _, body = sr.post(port, service, sr.envelope(op, params))
            ok = answered(status, sr.response_element(body), op, check)
        except Exception as e:  # a broken answer is a wrong answer
            ok, body = False, repr(e).encode()
        if not ok:
            wrong += 1
            if wrong <= 5:
                print(f"FAIL soak request {i} ({op}): {body[:600]!r}")
        if i + 1 == WARM:
            warm_rss = rss_kib(pid)
    end_rss = rss_kib(pid)
    elapsed = time.monotonic() - start
    print(f"soak: {total} requests in {elapsed:.1f} s, {wrong} wrong; "
          f"VmRSS {warm_rss} KiB after {WARM}, {end_rss} KiB at the end")
    grew = end_rss - (warm_rss or end_rss)
    return memory_verdict("soak", wrong == 0, grew, SLACK_KIB)


if __name__ == "__main__":
    sys.exit(main())
