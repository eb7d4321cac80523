#!/usr/bin/env python3
"""Calls every calculator operation through zeep, from the WSDL the server
serves, and checks the answers.

usage: calculator_zeep.py BASE_URL (ending in /vela/)
"""
import sys

try:
    import zeep
    from zeep.transports import Transport
except ImportError:
    print("skip: zeep is not installed")
    sys.exit(77)

BINDING = "{http://vela.example.org/Vela/calculator}calculatorSoapBinding"


def main():
    base = sys.argv[1]
    client = zeep.Client(base + "calculator?wsdl", transport=Transport(timeout=20))
    # The served port names a placeholder host; bind to the server under test.
    s = client.create_service(BINDING, base + "calculator")
    Measure = client.get_type("{calculator-xsd}Measure")
    failed = 0

    def check(name, call, ok):
        nonlocal failed
        try:
            got = call()
        except Exception as e:  # a fault or transport error fails the check
            failed += 1
            print(f"FAIL {name}: {e!r}")
            return
        if ok(got):
            print(f"ok {name}")
        else:
            failed += 1
            print(f"FAIL {name}: got {got!r}")

    check("add", lambda: s.add(2, 3), lambda r: r == 5)
    check("subtract", lambda: s.subtract(2, 5), lambda r: r == -3)
    check("quotient", lambda: s.quotient(-7, 2), lambda r: r == -3)
    check("multiply", lambda: s.multiply(1.5, 4), lambda r: r == 6.0)
    check("divide", lambda: s.divide(1, 3), lambda r: abs(r - 1 / 3) < 1e-12)
    check("isEven", lambda: s.isEven(3), lambda r: r is False)
    check("scale", lambda: s.scale(Measure(label="rope", count=3, value=2.5, exact=True), 2.0),
          lambda r: (r.label, r.count, r.value, r.exact) == ("rope", 3, 5.0, False))
    check("total", lambda: s.total(4, 0.25, "tiles"),
          lambda r: (r.label, r.count, r.value, r.exact) == ("tiles", 4, 1.0, True))
    check("describe", lambda: s.describe(Measure(label="box", count=2, value=0.5, exact=False)),
          lambda r: r == "box: 2 x 0.5")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
