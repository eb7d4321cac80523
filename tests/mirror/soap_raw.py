"""Plain-socket SOAP 1.1 calls to the interop services, for the soak and the
protocol checks: a request is built by hand and its answer parsed with
ElementTree, so nothing between the test and the server interprets either."""
import socket
import xml.etree.ElementTree as ET

SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
INTEROP = "http://soapinterop.org/"
INTEROP_XSD = "http://soapinterop.org/xsd"
ENC11 = "http://schemas.xmlsoap.org/soap/encoding/"

ENVELOPE = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"'
            ' xmlns:xsd="http://www.w3.org/2001/XMLSchema"'
            ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
            ' xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/"'
            ' xmlns:s="http://soapinterop.org/xsd"'
            ' soap:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">'
            '<soap:Body><m:{op} xmlns:m="http://soapinterop.org/">{params}</m:{op}>'
            '</soap:Body></soap:Envelope>')


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def value(name, xsd_type, text):
    return f'<{name} xsi:type="xsd:{xsd_type}">{esc(str(text))}</{name}>'


def array(name, xsd_type, items, dims=None):
    shape = dims or str(len(items))
    inner = "".join(value("item", xsd_type, i) for i in items)
    return (f'<{name} xsi:type="soapenc:Array" soapenc:arrayType="xsd:{xsd_type}[{shape}]">'
            f'{inner}</{name}>')


def struct(name, s, type_name="SOAPStruct", extra=""):
    return (f'<{name} xsi:type="s:{type_name}">' + value("varString", "string", s[0])
            + value("varInt", "int", s[1]) + value("varFloat", "float", s[2]) + extra
            + f'</{name}>')


def envelope(op, params=""):
    return ENVELOPE.format(op=op, params=params)


def post(port, service, body, soap_action='"http://soapinterop.org/"', timeout=20):
    """One request on its own connection; returns (status, headers, body bytes)."""
    data = body.encode("utf-8")
    head = (f"POST /vela/{service} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
            "Content-Type: text/xml; charset=utf-8\r\n"
            f"SOAPAction: {soap_action}\r\nContent-Length: {len(data)}\r\n"
            "Connection: close\r\n\r\n").encode("ascii")
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(head + data)
        chunks = []
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            chunks.append(chunk)
            raw = b"".join(chunks)
            end = raw.find(b"\r\n\r\n")
            if end >= 0:
                length = content_length(raw[:end])
                if length is not None and len(raw) - end - 4 >= length:
                    break
    raw = b"".join(chunks)
    end = raw.find(b"\r\n\r\n")
    if end < 0:
        raise ValueError(f"no HTTP header in answer: {raw[:200]!r}")
    lines = raw[:end].decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        k, _, v = line.partition(":")
        headers[k.strip().lower()] = v.strip()
    return status, headers, raw[end + 4:]


def content_length(head):
    for line in head.decode("latin-1").split("\r\n")[1:]:
        k, _, v = line.partition(":")
        if k.strip().lower() == "content-length":
            return int(v.strip())
    return None


def response_element(body):
    """The first element inside the Body of an answer."""
    root = ET.fromstring(body)
    for child in root:
        if child.tag == f"{{{SOAP_ENV}}}Body":
            return child[0] if len(child) else None
    return None


def text_of(element):
    return element.text or ""
