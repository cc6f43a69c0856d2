#!/usr/bin/python3
"""A local stand-in for the tax agency's record service, for the tests only.

Serves HTTPS with the test authority's server certificate and requires a client certificate that the
same authority signed. Every request is validated against the agency's schemas (SuministroLR.xsd and
what it imports) and kept in the log folder as request-N.xml; a request that fails validation is kept
as invalid-N.txt with the reasons and answered with a SOAP fault. The answers follow a script, a JSON
file read again at every request, so a test can change it between sends:

    {"answers": [{"mode": "correct", "wait": 60}, ...]}

The n-th request takes the n-th answer (the last one repeats). Modes: "correct" (every record
Correcto); "errors" (the records at "records", 0-based positions, get "state" AceptadoConErrores or
Incorrecto with "code" and "description"; the others Correcto); "duplicate" (every record answered with
error 3000); "fault" (a SOAP fault, HTTP 500); "close" (the connection is dropped unanswered). "wait" is
the TiempoEsperaEnvio returned (60 when absent) and "delay" makes the answer that many seconds slow.
Like the agency, the stand-in remembers the records it accepted: one sent again, unless as a correction
(Subsanacion = S), is answered with error 3000 whatever the script says.

Prints "PORT n" once listening (give --port 0 for a free port).
"""

import argparse
import http.server
import json
import pathlib
import ssl
import sys
import threading
import time

from lxml import etree

SOAP = "http://schemas.xmlsoap.org/soap/envelope/"
WS = "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/"
LR = WS + "SuministroLR.xsd"
SF = WS + "SuministroInformacion.xsd"
R = WS + "RespuestaSuministro.xsd"


def build_schema(folder):
    return etree.XMLSchema(etree.parse(str(pathlib.Path(folder) / "SuministroLR.xsd")))


def script_answer(path, index):
    try:
        answers = json.loads(pathlib.Path(path).read_text(encoding="utf-8")).get("answers") or [{"mode": "correct"}]
    except (OSError, ValueError):
        answers = [{"mode": "correct"}]
    return answers[min(index, len(answers) - 1)]


def fault(text):
    envelope = etree.Element(etree.QName(SOAP, "Envelope"), nsmap={"env": SOAP})
    body = etree.SubElement(envelope, etree.QName(SOAP, "Body"))
    node = etree.SubElement(body, etree.QName(SOAP, "Fault"))
    etree.SubElement(node, "faultcode").text = "env:Client"
    etree.SubElement(node, "faultstring").text = text
    return etree.tostring(envelope, xml_declaration=True, encoding="UTF-8")


def sub(parent, namespace, name, text=None):
    node = etree.SubElement(parent, etree.QName(namespace, name))
    if text is not None:
        node.text = str(text)
    return node


def record_key(record):
    inner = record[0]
    suffix = "" if etree.QName(inner).localname == "RegistroAlta" else "Anulada"
    source = inner.find(etree.QName(SF, "IDFactura"))
    return (etree.QName(inner).localname,) + tuple(
        source.findtext(etree.QName(SF, name + suffix))
        for name in ("IDEmisorFactura", "NumSerieFactura", "FechaExpedicionFactura"))


def answer_for(message, answer, serial, accepted):
    records = message.findall(etree.QName(LR, "RegistroFactura"))
    states = []
    for position, record in enumerate(records):
        mode = answer.get("mode", "correct")
        correction = record[0].findtext(etree.QName(SF, "Subsanacion")) == "S"
        if mode == "duplicate" or (record_key(record) in accepted and not correction):
            states.append(("Incorrecto", 3000, "Registro de facturación duplicado."))
        elif mode == "errors" and position in answer.get("records", [0]):
            states.append((answer.get("state", "Incorrecto"), answer.get("code", 4109),
                           answer.get("description", "Error de prueba.")))
        else:
            states.append(("Correcto", None, None))
    correct = [s for s in states if s[0] != "Incorrecto"]
    status = "Correcto" if all(s[0] == "Correcto" for s in states) else (
        "Incorrecto" if not correct else "ParcialmenteCorrecto")

    envelope = etree.Element(etree.QName(SOAP, "Envelope"), nsmap={"env": SOAP})
    body = sub(envelope, SOAP, "Body")
    reply = etree.SubElement(body, etree.QName(R, "RespuestaRegFactuSistemaFacturacion"),
                             nsmap={"tikR": R, "tik": SF})
    if correct:
        sub(reply, R, "CSV", "A-STANDIN%07d" % serial)
    header = message.find(etree.QName(LR, "Cabecera"))
    reply.append(header)
    sub(reply, R, "TiempoEsperaEnvio", answer.get("wait", 60))
    sub(reply, R, "EstadoEnvio", status)
    for record, (state, code, description) in zip(records, states):
        line = sub(reply, R, "RespuestaLinea")
        inner = record[0]
        alta = etree.QName(inner).localname == "RegistroAlta"
        suffix = "" if alta else "Anulada"
        source = inner.find(etree.QName(SF, "IDFactura"))
        identity = sub(line, R, "IDFactura")
        sub(identity, SF, "IDEmisorFactura", source.findtext(etree.QName(SF, "IDEmisorFactura" + suffix)))
        sub(identity, SF, "NumSerieFactura", source.findtext(etree.QName(SF, "NumSerieFactura" + suffix)))
        sub(identity, SF, "FechaExpedicionFactura",
            source.findtext(etree.QName(SF, "FechaExpedicionFactura" + suffix)))
        operation = sub(line, R, "Operacion")
        sub(operation, SF, "TipoOperacion", "Alta" if alta else "Anulacion")
        sub(line, R, "EstadoRegistro", state)
        if code is not None:
            sub(line, R, "CodigoErrorRegistro", code)
            sub(line, R, "DescripcionErrorRegistro", description)
        if state != "Incorrecto":
            accepted.add(record_key(record))
    return etree.tostring(envelope, xml_declaration=True, encoding="UTF-8")


def make_handler(options, schema):
    # A stand-in started again goes on numbering the requests of its log folder.
    log = pathlib.Path(options.log)
    counter = {"n": len(list(log.glob("request-*.xml")))}
    accepted = set()
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, payload):
            self.send_response(status)
            self.send_header("Content-Type", "text/xml; charset=UTF-8")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)

        def do_POST(self):
            with lock:
                counter["n"] += 1
                serial = counter["n"]
            payload = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            (log / ("request-%d.xml" % serial)).write_bytes(payload)
            answer = script_answer(options.script, serial - 1)
            if answer.get("delay"):
                time.sleep(float(answer["delay"]))
            if answer.get("mode") == "close":
                self.close_connection = True
                self.connection.shutdown(2)
                return
            try:
                document = etree.fromstring(payload, etree.XMLParser(resolve_entities=False, no_network=True))
                body = document.find(etree.QName(SOAP, "Body"))
                if etree.QName(document).text != etree.QName(SOAP, "Envelope").text or body is None or len(body) != 1:
                    raise ValueError("not a SOAP envelope with one body element")
                message = body[0]
                if not schema.validate(etree.ElementTree(message)):
                    raise ValueError("; ".join(str(e) for e in schema.error_log))
            except (etree.XMLSyntaxError, ValueError) as problem:
                (log / ("invalid-%d.txt" % serial)).write_text(str(problem), encoding="utf-8")
                self.reply(500, fault("Codigo[4102].El XML no cumple el esquema. " + str(problem)[:200]))
                return
            if answer.get("mode") == "fault":
                self.reply(500, fault("Codigo[4104].Error de prueba."))
                return
            with lock:
                payload = answer_for(message, answer, serial, accepted)
            self.reply(200, payload)

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pki", required=True, help="the test authority's folder (ca.pem, server.pem, server.key)")
    parser.add_argument("--schemas", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    pki = pathlib.Path(options.pki)
    pathlib.Path(options.log).mkdir(parents=True, exist_ok=True)
    schema = build_schema(options.schemas)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(str(pki / "server.pem"), str(pki / "server.key"))
    context.load_verify_locations(str(pki / "ca.pem"))
    context.verify_mode = ssl.CERT_REQUIRED
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), make_handler(options, schema))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
