#!/usr/bin/env python3
"""Wire-level checks of the interop services that the client libraries hide:
answers to absent inputs, response shapes and encodings, the input forms of
clients that type only through a WSDL, SOAP 1.2, and the WSDL over GET.
usage: protocol_checks.py PORT"""
import socket
import sys
import xml.etree.ElementTree as ET

import soap_raw as sr

PORT = int(sys.argv[1])
ENC12 = "http://www.w3.org/2003/05/soap-encoding"
passed = failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok {name}")
    else:
        failed += 1
        print(f"FAIL {name} {detail}")


def close(text, want):
    try:
        return abs(float(text) - want) <= 1e-6 * abs(want)
    except ValueError:
        return False


def call(service, op, params=""):
    status, headers, body = sr.post(PORT, service, sr.envelope(op, params))
    try:
        return status, headers, body, sr.response_element(body)
    except ET.ParseError:
        return status, headers, body, None


def kids(el):
    return list(el) if el is not None else []


def client_fault(status, el):
    """A Client fault with status 500: the request, not the service, was wrong."""
    if status != 500 or el is None or el.tag != f"{{{sr.SOAP_ENV}}}Fault":
        return False
    code = el.find("faultcode")
    return code is not None and (code.text or "").endswith(":Client")


# Absent inputs: a Client fault, never the response element without output.
absent = [("mirrorone", op) for op in ("echoString", "echoStringArray", "echoInteger", "echoFloat",
                                        "echoStruct", "echoStructArray", "echoBase64", "echoDate",
                                        "echoHexBinary", "echoDecimal", "echoBoolean")]
absent += [("mirrortwo", op) for op in ("echoStructAsSimpleTypes", "echoSimpleTypesAsStruct",
                                        "echo2DStringArray", "echoNestedStruct", "echoNestedArray")]
for service, op in absent:
    try:
        status, _, body, el = call(service, op)
        check(f"absent input/{op}", client_fault(status, el), f"status {status}: {body[:400]!r}")
    except Exception as e:
        check(f"absent input/{op}", False, repr(e))

# Inputs that do not hold what they declare: answered, never a crash.
broken = [
    ("mirrorone", "echoStringArray", "more items declared than sent",
     '<inputStringArray xsi:type="soapenc:Array" soapenc:arrayType="xsd:string[3]">'
     + sr.value("item", "string", "a") + "</inputStringArray>"),
    ("mirrorone", "echoStructArray", "structures declared, fewer sent",
     '<inputStructArray xsi:type="soapenc:Array" soapenc:arrayType="s:SOAPStruct[4]">'
     + sr.struct("item", ("a", 1, 0.5)) + "</inputStructArray>"),
    ("mirrorone", "echoIntegerArray", "an array of strings for integers",
     sr.array("inputIntegerArray", "string", ["x", "y"])),
    ("mirrortwo", "echo2DStringArray", "rows of different lengths",
     '<input2DStringArray xsi:type="soapenc:Array" soapenc:arrayType="soapenc:Array[2]">'
     + sr.array("item", "string", ["a", "b"]) + sr.array("item", "string", ["c"]) + "</input2DStringArray>"),
    ("mirrortwo", "echoNestedStruct", "a string for the inner structure",
     sr.struct("inputStruct", ("o", 1, 0.5), "SOAPStructStruct", sr.value("varStruct", "string", "x"))),
    ("mirrortwo", "echoNestedArray", "a string for the array member",
     sr.struct("inputStruct", ("o", 1, 0.5), "SOAPArrayStruct", sr.value("varArray", "string", "x"))),
    ("mirrorone", "echoStruct", "a reference to nothing", '<inputStruct href="#nowhere"/>'),
    ("mirrorone", "echoString", "a negative array size",
     '<inputString xsi:type="soapenc:Array" soapenc:arrayType="xsd:string[-5]"/>'),
]
# The array cases have nothing to echo: the answer is a Client fault.
for n, (service, op, label, param) in enumerate(broken):
    try:
        status, _, body, el = call(service, op, param)
        ok = status in (200, 500) and el is not None and (n >= 4 or client_fault(status, el))
        ok = ok and call("mirrorone", "echoString", sr.value("inputString", "string", "alive"))[3] is not None
        check(f"{op}: {label}", ok, f"status {status}: {body[:400]!r}")
    except Exception as e:
        check(f"{op}: {label}", False, repr(e))

# A structure in place of a string, and a string in place of a structure.
status, _, body, el = call("mirrorone", "echoStruct", sr.value("inputStruct", "string", "x"))
check("string for a structure", client_fault(status, el), repr(body[:400]))

# echoVoid answers an empty response element.
status, _, body, el = call("mirrorone", "echoVoid")
check("echoVoid empty response", status == 200 and el is not None and not kids(el), repr(body[:400]))

# An operation of the other service is refused with a fault, not answered.
status, _, body, el = call("mirrorone", "echoNestedArray", sr.struct("inputStruct", ("a", 1, 0.5)))
check("foreign operation is a fault", el is not None and el.tag == f"{{{sr.SOAP_ENV}}}Fault"
      and status == 500, f"status {status}: {body[:400]!r}")

# Response shapes.
status, headers, body, el = call("mirrorone", "echoString", sr.value("inputString", "string", "hello"))
r = kids(el)
check("echoString shape", status == 200 and headers.get("content-type", "").startswith("text/xml")
      and len(r) == 1 and r[0].tag == "echoStringReturn"
      and r[0].get(f"{{{sr.XSI}}}type") == "xsd:string" and r[0].text == "hello", repr(body[:400]))

status, _, body, el = call("mirrorone", "echoStruct", sr.struct("inputStruct", ("a&b", -3, 0.5)))
r = kids(el)
check("echoStruct shape", len(r) == 1 and r[0].tag == "SOAPStruct"
      and [c.tag for c in r[0]] == ["varString", "varInt", "varFloat"]
      and r[0][0].text == "a&b" and r[0][1].text == "-3" and b"http://soapinterop.org/xsd" in body,
      repr(body[:600]))

status, _, body, el = call("mirrortwo", "echoStructAsSimpleTypes", sr.struct("inputStruct", ("s", 7, 1.5)))
check("echoStructAsSimpleTypes names", [(c.tag, c.text) for c in kids(el)]
      == [("outputString", "s"), ("outputInteger", "7"), ("outputFloat", "1.500000")], repr(body[:600]))

status, _, body, el = call("mirrortwo", "echoNestedStruct",
                           sr.struct("inputStruct", ("o", 1, 0.5), "SOAPStructStruct",
                                     sr.struct("varStruct", ("i", 2, 0.25))))
r = kids(el)
inner = r[0][3] if r and len(r[0]) == 4 else None
check("echoNestedStruct varStruct", inner is not None and inner.tag == "varStruct"
      and inner.get(f"{{{sr.XSI}}}type", "").endswith(":SOAPStruct") and inner[0].text == "i",
      repr(body[:800]))

# Floats keep their value: 0.5 in fixed form, 1e-7 not flattened to zero.
for text, want in (("0.5", "0.500000"), ("1e-7", None), ("-3.25", "-3.250000")):
    status, _, body, el = call("mirrorone", "echoFloat", sr.value("inputFloat", "float", text))
    got = kids(el)[0].text if kids(el) and kids(el)[0].tag == "echoFloatReturn" else None
    ok = got is not None and (got == want if want else close(got, 1e-7))
    check(f"echoFloat text {text}", ok, f"got {got!r}")

# Values sent under another type than the operation's are converted from
# their text (SOAP::Lite types 42 as xsd:int, PHP without a WSDL a date as xsd:string).
for op, name, t, text, want in (("echoDecimal", "inputDecimal", "int", "42", "42.000000"),
                                ("echoFloat", "inputFloat", "int", "3", "3.000000"),
                                ("echoFloat", "inputFloat", "double", "0.25", "0.250000"),
                                ("echoInteger", "inputInteger", "string", "12", "12"),
                                ("echoInteger", "inputInteger", "long", "-7", "-7"),
                                ("echoDate", "inputDate", "string", "2003-09-03T09:23:06Z", "2003-09-03T09:23:06Z"),
                                ("echoBoolean", "inputBoolean", "string", "true", "1")):
    status, _, body, el = call("mirrorone", op, sr.value(name, t, text))
    got = kids(el)[0].text if kids(el) else None
    check(f"{op} sent as xsd:{t}", got == want, f"got {got!r}")
status, _, body, el = call("mirrortwo", "echoSimpleTypesAsStruct",
                           sr.value("inputString", "string", "n") + sr.value("inputInteger", "string", "5")
                           + sr.value("inputFloat", "int", "2"))
check("echoSimpleTypesAsStruct sent as other types", [c.text for c in kids(kids(el)[0])] == ["n", "5", "2.000000"]
      if kids(el) else False, repr(body[:500]))

# Booleans in both spellings, typed or not.
for text, want in (("true", "1"), ("false", "0"), ("1", "1"), ("0", "0")):
    for typed in (True, False):
        param = sr.value("inputBoolean", "boolean", text) if typed else f"<inputBoolean>{text}</inputBoolean>"
        status, _, body, el = call("mirrorone", "echoBoolean", param)
        got = kids(el)[0].text if kids(el) else None
        check(f"echoBoolean {text} {'typed' if typed else 'untyped'}", got == want, f"got {got!r}")

# Dates with zones come back as the same instant in UTC.
for text, want in (("2003-09-03T14:23:06+05:00", "2003-09-03T09:23:06Z"),
                   ("2003-09-02T23:23:06-10:00", "2003-09-03T09:23:06Z"),
                   ("1969-07-20T20:17:40Z", "1969-07-20T20:17:40Z"),
                   # fractions of a second, as Java and .NET clients write them
                   ("2003-09-03T09:23:06.123Z", "2003-09-03T09:23:06Z"),
                   ("2003-09-03T02:23:06.1234567-07:00", "2003-09-03T09:23:06Z")):
    status, _, body, el = call("mirrorone", "echoDate", sr.value("inputDate", "dateTime", text))
    got = kids(el)[0].text if kids(el) else None
    check(f"echoDate {text}", got == want, f"got {got!r}")

# Arrays: SOAP 1.1 encoding namespace, empty arrays answered as [0].
for op, name, t in (("echoStringArray", "inputStringArray", "string"),
                    ("echoIntegerArray", "inputIntegerArray", "int"),
                    ("echoFloatArray", "inputFloatArray", "float")):
    status, _, body, el = call("mirrorone", op, sr.array(name, t, []))
    r = kids(el)
    check(f"{op} empty", len(r) == 1 and r[0].get(f"{{{sr.ENC11}}}arrayType") == f"xsd:{t}[0]"
          and not kids(r[0]), repr(body[:400]))
status, _, body, el = call("mirrorone", "echoStructArray",
                           '<inputStructArray xsi:type="soapenc:Array" soapenc:arrayType="s:SOAPStruct[0]"/>')
r = kids(el)
check("echoStructArray empty", len(r) == 1 and r[0].get(f"{{{sr.ENC11}}}arrayType", "").endswith(":SOAPStruct[0]")
      and not kids(r[0]), repr(body[:400]))

# Two-dimensional arrays keep their shape, in either input form.
grid = ["a", "b", "c", "d&", "<e>", "f"]
forms = {
    "xsd:string[2,3]": sr.array("input2DStringArray", "string", grid, "2,3"),
    "array of rows": ('<input2DStringArray xsi:type="soapenc:Array" soapenc:arrayType="soapenc:Array[2]">'
                      + "".join(sr.array("item", "string", grid[i:i + 3]) for i in (0, 3))
                      + "</input2DStringArray>"),
}
for label, param in forms.items():
    status, _, body, el = call("mirrortwo", "echo2DStringArray", param)
    r = kids(el)
    check(f"echo2DStringArray {label}", len(r) == 1
          and r[0].get(f"{{{sr.ENC11}}}arrayType") == "xsd:string[2,3]"
          and [c.text for c in r[0]] == grid, repr(body[:600]))

# Clients that type only through the WSDL send compound values untyped.
status, _, body, el = call("mirrorone", "echoStringArray",
                           "<inputStringArray><item>x</item><item>y&amp;</item></inputStringArray>")
r = kids(el)
check("untyped string array", len(r) == 1 and [c.text for c in r[0]] == ["x", "y&"], repr(body[:400]))
status, _, body, el = call("mirrorone", "echoStruct",
                           "<inputStruct><varString>u</varString><varInt>5</varInt>"
                           "<varFloat>0.5</varFloat></inputStruct>")
r = kids(el)
check("untyped structure", len(r) == 1 and [c.text for c in r[0]] == ["u", "5", "0.500000"], repr(body[:400]))

# Large values: a request and an answer far beyond one buffer of either side.
items = [f"item {i} <&>" for i in range(5000)]
status, _, body, el = call("mirrorone", "echoStringArray", sr.array("inputStringArray", "string", items))
check("5000-item string array", status == 200 and len(kids(el)) == 1 and [c.text for c in kids(el)[0]] == items,
      f"status {status}, {len(body)} bytes")
big = "x<y&" * (256 * 1024)
status, _, body, el = call("mirrorone", "echoString", sr.value("inputString", "string", big))
check("1 MiB string", status == 200 and len(kids(el)) == 1 and kids(el)[0].text == big,
      f"status {status}, {len(body)} bytes")

# Members and parameters in another order than the WSDL's are read by name.
v = sr.value
status, _, body, el = call("mirrorone", "echoStruct",
                           '<inputStruct xsi:type="s:SOAPStruct">' + v("varFloat", "float", 0.25)
                           + v("varInt", "int", 7) + v("varString", "string", "abc") + "</inputStruct>")
r = kids(el)
check("structure members in any order", len(r) == 1 and [c.text for c in r[0]] == ["abc", "7", "0.250000"],
      repr(body[:500]))
status, _, body, el = call("mirrortwo", "echoNestedStruct",
                           '<inputStruct xsi:type="s:SOAPStructStruct">' + sr.struct("varStruct", ("in", 2, 0.5))
                           + v("varInt", "int", 1) + v("varFloat", "float", 1.5) + v("varString", "string", "out")
                           + "</inputStruct>")
r = kids(el)
check("nested structure first", len(r) == 1 and [c.text for c in r[0]][:3] == ["out", "1", "1.500000"]
      and len(r[0]) == 4 and [c.text for c in r[0][3]] == ["in", "2", "0.500000"], repr(body[:700]))
status, _, body, el = call("mirrortwo", "echoNestedArray",
                           '<inputStruct xsi:type="s:SOAPArrayStruct">' + sr.array("varArray", "string", ["x", "y"])
                           + v("varString", "string", "s") + v("varFloat", "float", 2.5) + v("varInt", "int", 3)
                           + "</inputStruct>")
r = kids(el)
check("array member first", len(r) == 1 and [c.text for c in r[0]][:3] == ["s", "3", "2.500000"]
      and len(r[0]) == 4 and [c.text for c in r[0][3]] == ["x", "y"], repr(body[:700]))
status, _, body, el = call("mirrortwo", "echoSimpleTypesAsStruct",
                           v("inputFloat", "float", 0.5) + v("inputString", "string", "q") + v("inputInteger", "int", 9))
r = kids(el)
check("parameters in any order", len(r) == 1 and [c.text for c in r[0]] == ["q", "9", "0.500000"], repr(body[:500]))

status, _, body, el = call("mirrorone", "echoStructArray",
                           "<inputStructArray><item><varString>a</varString><varInt>1</varInt>"
                           "<varFloat>0.5</varFloat></item><item><varString>b</varString><varInt>2</varInt>"
                           "<varFloat>1.5</varFloat></item></inputStructArray>")
r = kids(el)
check("untyped structure array", len(r) == 1 and [[c.text for c in x] for x in r[0]]
      == [["a", "1", "0.500000"], ["b", "2", "1.500000"]], repr(body[:600]))

# SOAP 1.2: the answer is a SOAP 1.2 envelope; arrays use itemType/arraySize.
ENV12 = ('<?xml version="1.0" encoding="UTF-8"?><env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"'
         ' xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
         ' xmlns:enc="http://www.w3.org/2003/05/soap-encoding"><env:Body>'
         '<m:{op} xmlns:m="http://soapinterop.org/" env:encodingStyle="http://www.w3.org/2003/05/soap-encoding">'
         '{params}</m:{op}></env:Body></env:Envelope>')
try:
    status, headers, body = sr.post(PORT, "mirrorone", ENV12.format(
        op="echoStringArray",
        params='<inputStringArray enc:itemType="xsd:string" enc:arraySize="2">'
               '<item xsi:type="xsd:string">p</item><item xsi:type="xsd:string">q</item></inputStringArray>'))
    root = ET.fromstring(body)
    el = root[0][0] if root.tag == "{http://www.w3.org/2003/05/soap-envelope}Envelope" else None
    r = kids(el)
    check("SOAP 1.2 string array", status == 200 and headers.get("content-type", "").startswith("application/soap+xml")
          and len(r) == 1 and r[0].get(f"{{{ENC12}}}itemType") == "xsd:string"
          and r[0].get(f"{{{ENC12}}}arraySize") == "2" and [c.text for c in r[0]] == ["p", "q"],
          repr(body[:600]))
except Exception as e:
    check("SOAP 1.2 string array", False, repr(e))

# The WSDL is served over GET, as a WSDL-driven client fetches it.
for service in ("mirrorone", "mirrortwo"):
    with socket.create_connection(("127.0.0.1", PORT), timeout=20) as s:
        s.sendall(f"GET /vela/{service}?wsdl HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n".encode())
        raw = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            raw += chunk
    head, _, body = raw.partition(b"\r\n\r\n")
    check(f"GET {service}?wsdl", head.startswith(b"HTTP/1.1 200") and f'name="{service}"'.encode() in body
          and b"</definitions>" in body, repr(raw[:300]))

print(f"protocol: {passed} passed, {failed} failed")
sys.exit(0 if failed == 0 else 1)
