#!/usr/bin/env python3
"""Requests the generated calculator wrapper must refuse with a fault rather
than crash or answer as if it had succeeded: missing or unreadable
parameters and bean members, a value of the wrong kind, an unknown
operation. Members and parameters sent out of order or untyped are read by
name and answered. The server must stay up throughout.

usage: calculator_faults.py PORT
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mirror"))
import soap_raw  # noqa: E402

ENVELOPE = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"'
            ' xmlns:xsd="http://www.w3.org/2001/XMLSchema"'
            ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
            ' xmlns:c="calculator-xsd">'
            '<soap:Body><m:{op} xmlns:m="http://vela.example.org/">{params}</m:{op}>'
            '</soap:Body></soap:Envelope>')


def v(name, xsd_type, text):
    return f'<{name} xsi:type="xsd:{xsd_type}">{text}</{name}>'


def measure(members, name="inputMeasurem"):
    return f'<{name} xsi:type="c:Measure">{members}</{name}>'


FULL = (v("label", "string", "rope") + v("count", "int", "3") + v("value", "double", "2.5")
        + v("exact", "boolean", "true"))

# (name, operation, parameters, expected answer text or None for a fault)
CASES = [
    ("no parameters", "add", "", None),
    ("one of two parameters", "add", v("inputinta", "int", "2"), None),
    ("text for an int", "add", v("inputinta", "string", "two") + v("inputintb", "int", "3"), None),
    ("int out of range", "add", v("inputinta", "string", "99999999999") + v("inputintb", "int", "3"), None),
    ("array for an int", "add", '<inputinta><item>1</item></inputinta>' + v("inputintb", "int", "3"), None),
    ("bean for a string", "describe", v("inputMeasurem", "string", "x"), None),
    ("bean member missing", "describe",
     measure(v("label", "string", "rope") + v("count", "int", "3") + v("value", "double", "2.5")), None),
    ("bean member unreadable", "describe",
     measure(v("label", "string", "r") + v("count", "string", "many") + v("value", "double", "1")
             + v("exact", "boolean", "true")), None),
    ("boolean member not a boolean", "describe",
     measure(v("label", "string", "r") + v("count", "int", "1") + v("value", "double", "1")
             + v("exact", "string", "maybe")), None),
    ("unknown operation", "power", v("inputinta", "int", "2"), None),
    # Answered:
    ("reordered parameters", "subtract", v("inputintb", "int", "5") + v("inputinta", "int", "2"), "-3"),
    ("untyped parameters", "add", "<inputinta>40</inputinta><inputintb>2</inputintb>", "42"),
    ("string sent for an int", "add", v("inputinta", "string", " 7 ") + v("inputintb", "int", "1"), "8"),
    ("int sent for a double", "multiply", v("inputdoublea", "int", "3") + v("inputdoubleb", "float", "0.5"),
     "1.500000"),
    ("reordered bean members", "describe",
     measure(v("exact", "boolean", "false") + v("value", "double", "0.5") + v("count", "int", "2")
             + v("label", "string", "box")), "box: 2 x 0.5"),
    ("untyped bean", "describe",
     "<inputMeasurem><label>box</label><count>2</count><value>0.5</value><exact>1</exact></inputMeasurem>",
     "box: 2 x 0.5 (exact)"),
]


def main():
    port = int(sys.argv[1])
    failed = 0
    for name, op, params, want in CASES:
        body = ENVELOPE.format(op=op, params=params)
        try:
            status, _, answer = soap_raw.post(port, "calculator", body, soap_action='"calculator"')
            element = soap_raw.response_element(answer)
        except Exception as e:
            failed += 1
            print(f"FAIL {name}: {e!r}")
            continue
        is_fault = element is not None and element.tag.endswith("}Fault")
        if want is None:
            ok = status == 500 and is_fault
            detail = f"status {status}, {answer[:300]!r}"
        else:
            got = element[0].text if element is not None and len(element) else None
            ok = status == 200 and not is_fault and got == want
            detail = f"status {status}, got {got!r}, {answer[:300]!r}"
        print(("ok " if ok else "FAIL ") + name + ("" if ok else ": " + detail))
        failed += 0 if ok else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
