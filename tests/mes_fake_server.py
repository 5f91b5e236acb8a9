#!/usr/bin/env python3
"""A stand-in for the production server, for the station's tests and for trying the station by hand.

Listens on 127.0.0.1 (a free port unless --port), prints "PORT <n>" on its first line, and answers
from a scenario file that it reads again on every request, so a test can change the answers between
requests. Every request is appended to the log file as one JSON line: method, path, headers, body,
and the signature checked again here with hashlib. Exits by itself after --lifetime seconds, or
when the process that started it has ended.

Scenario (JSON object):
  key, token          the sign key the token request must carry and the token it hands out
  routes              answers by route: the path without its query, or the funcName of
                      /api/InterFace/InterFaceFunction/ requests. Each answer is one of
                        {"json": <object>}            200 with the object (the token answer is
                                                      written as one JSON string, as the server does)
                        {"raw": <text>, "status": n}  the text as the body, with that status
                        {"split": <object>}           as "json", the body sent in two pieces
                        {"big": n}                    200 with a JSON object of about n bytes
                        {"silent": true}              no answer at all
                        {"cut": <object>}             as "json", the connection closed halfway
                                                      through the body its length announces
                        {"nohttp": <text>}            the text alone, no status line, then closed
                        {"wire": <text>}              the text as the whole answer, then closed
                        {"garbage": n}                n bytes that are no HTTP, then closed
                        {"close": true}               the request read, then closed without a byte
                      An answer with "delay": seconds is given that much later (the request is
                      logged at once).
Without a route the token request answers with the token and the others with resultcode "1".
"""
import argparse
import hashlib
import http.server
import json
import os
import sys
import threading
import time


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer("GET", b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer("POST", self.rfile.read(length))

    def answer(self, method, body):
        scenario = load(self.server.scenario_path)
        path = self.path.split("?", 1)[0]
        route = path
        record = {"method": method, "path": self.path, "headers": dict(self.headers.items()),
                  "body": body.decode("utf-8", "replace")}
        if method == "POST":
            try:
                doc = json.loads(body)
            except ValueError:
                doc = None
            data = doc.get("data") if isinstance(doc, dict) else None
            signed = data if isinstance(data, dict) else doc
            if isinstance(data, dict) and "funcName" in data:
                route = data["funcName"]
            if isinstance(signed, dict):
                expected = hashlib.md5("{}&{}&{}".format(signed.get("timestemp", ""), scenario.get("token", ""),
                                                         scenario.get("key", "")).encode()).hexdigest()
                record["sign_ok"] = signed.get("sign") == expected
            if doc is not None:
                record["sorted_ok"] = body == (json.dumps(doc, separators=(",", ":"), sort_keys=True,
                                                          ensure_ascii=False) + "\n").encode()
        with self.server.log_lock, open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(record, ensure_ascii=False) + "\n")

        answer = scenario.get("routes", {}).get(route)
        if answer is None:
            if route == "/api/LotSn/GetToken":
                answer = {"json": {"resultcode": "1", "timestemp": "1",
                                 "data": json.dumps({"signToken": scenario.get("token", "")})}}
            else:
                answer = {"json": {"resultcode": "1", "data": ""}}
        time.sleep(answer.get("delay", 0))
        if answer.get("silent"):
            time.sleep(60)
            return
        if answer.get("close"):
            self.close_connection = True
            return
        if "garbage" in answer:
            self.wfile.write(bytes((i * 37 + 11) % 256 for i in range(answer["garbage"])))
            self.wfile.flush()
            self.close_connection = True
            return
        if "nohttp" in answer or "wire" in answer:
            self.wfile.write(answer.get("nohttp", answer.get("wire", "")).encode("utf-8"))
            self.wfile.flush()
            self.close_connection = True
            return
        status = answer.get("status", 200)
        if "raw" in answer:
            payload = answer["raw"].encode("utf-8")
        elif "big" in answer:
            payload = json.dumps({"resultcode": "1", "data": "x" * answer["big"]}).encode()
        else:
            obj = answer.get("json", answer.get("split", answer.get("cut")))
            text = json.dumps(obj, ensure_ascii=False)
            if route == "/api/LotSn/GetToken":
                text = json.dumps(text, ensure_ascii=False)
            payload = text.encode("utf-8")
        head = ("HTTP/1.1 {} X\r\nContent-Type: application/json; charset=utf-8\r\n"
                "Content-Length: {}\r\nConnection: close\r\n\r\n").format(status, len(payload)).encode()
        if "cut" in answer:
            self.wfile.write(head + payload[:len(payload) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if "split" in answer:
            self.wfile.write(head + payload[:7])
            self.wfile.flush()
            time.sleep(0.2)
            self.wfile.write(payload[7:])
        else:
            self.wfile.write(head + payload)
        self.wfile.flush()
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario")
    parser.add_argument("log")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=120)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.scenario_path = args.scenario
    server.log_path = args.log
    server.log_lock = threading.Lock()
    print("PORT", server.server_address[1], flush=True)
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
