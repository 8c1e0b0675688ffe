"""Tests of the local web service stand-in: routing, recording, replies, downloads, control, process."""

import base64
import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import lumora_service as ls

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "lumora_service.py")

# The six header lines every request of the client carries, in the client's order.
CLIENT_HEADERS = [
    ("User-Agent", "Lumora PC Client/1.0"),
    ("Accept", "text/html, application/xml;q=0.9, application/xhtml+xml, */*"),
    ("Accept-Charset", "GB2312,utf-8;q=0.7,*;q=0.7"),
    ("Accept-Language", "zh-cn,zh;q=0.5"),
    ("Content-Type", "application/x-www-form-urlencoded;charset=UTF-8"),
    ("Connection", "Keep-Alive"),
]

WAIT_LIMIT_SECONDS = 10


def raw_exchange(port, data, read_reply=True):
    """Sends raw bytes and reads until the server closes (or a bounded wait ends)."""
    with socket.create_connection((ls.LOOPBACK, port), timeout=WAIT_LIMIT_SECONDS) as sock:
        sock.sendall(data)
        if not read_reply:
            return b""
        sock.shutdown(socket.SHUT_WR)
        chunks = []
        while True:
            piece = sock.recv(65536)
            if not piece:
                return b"".join(chunks)
            chunks.append(piece)


def split_reply(raw):
    head, _, body = raw.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return status, headers, body


def running(pid):
    """Whether a process runs; an exited one that nobody has reaped yet counts as ended."""
    try:
        with open("/proc/%d/stat" % pid, encoding="latin-1") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def scramble_env(text_bytes, fillers=b"xyzabc"):
    """What the client sends for an environment report."""
    inner = base64.b64encode(text_bytes)
    return base64.b64encode(fillers[:3] + inner + fillers[3:])


class ServiceTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = ls.LumoraService().start()
        cls.port = cls.service.port

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def setUp(self):
        self.service.state.reset()

    def request(self, method, path, body=None, headers=(), timeout=WAIT_LIMIT_SECONDS):
        conn = http.client.HTTPConnection(ls.LOOPBACK, self.port, timeout=timeout)
        try:
            conn.putrequest(method, path, skip_host=False, skip_accept_encoding=True)
            for name, value in headers:
                conn.putheader(name, value)
            if body is not None:
                conn.putheader("Content-Length", str(len(body)))
            conn.endheaders(body)
            reply = conn.getresponse()
            return reply.status, reply, reply.read()
        finally:
            conn.close()

    def control(self, method, action, value=None):
        body = json.dumps(value).encode() if value is not None else (b"" if method == "POST" else None)
        status, _, data = self.request(method, "/_control/" + action, body)
        return status, json.loads(data.decode("utf-8"))

    def configure(self, config):
        status, reply = self.control("POST", "config", config)
        self.assertEqual((status, reply), (200, {"ok": True}))

    def records(self, kind=None):
        path = "requests" + ("?kind=" + kind if kind else "")
        return self.control("GET", path)[1]["requests"]

    def wait_for_outcome(self, kind):
        """The latest request of a kind once its reply has ended (the outcome is noted after the last byte)."""
        deadline = time.monotonic() + WAIT_LIMIT_SECONDS
        while time.monotonic() < deadline:
            latest = self.records(kind)[-1:]
            if latest and latest[0]["reply"].get("outcome"):
                return latest[0]
            time.sleep(0.05)
        self.fail("the latest %s request did not finish" % kind)


class RoutingTest(ServiceTestCase):
    def test_every_request_of_the_client_has_its_kind_and_default_reply(self):
        cases = [
            ("POST", "/restapi/check_update.php?aut=1", "check_update"),
            ("POST", "/restapi/send_report_error.php", "send_report_error"),
            ("POST", "/restapi/send_feedback.php", "send_feedback"),
            ("POST", "/restapi/get_flash_ids.php", "get_flash_ids"),
            ("GET", "/api/user.php?install=1", "inst_report"),
            ("POST", "/api/statistics.php?mid=1", "statistics"),
            ("POST", "/api/user?mid=1", "env_info"),
            ("POST", "/api/block_user.php?mid=1", "block_user"),
            # Any host path before the base's own folder is fine.
            ("POST", "/lumora/v2/restapi/check_update.php?", "check_update"),
        ]
        for method, path, kind in cases:
            with self.subTest(path=path):
                status, _, data = self.request(method, path, b"" if method == "POST" else None)
                self.assertEqual(status, 200)
                reply = json.loads(data.decode("cp936"))
                self.assertEqual(self.records()[-1]["kind"], kind)
                if kind == "check_update":
                    self.assertEqual(reply["version_number"], ls.DEFAULT_LATEST_VERSION)
                    self.assertEqual(reply["update_type"], "1")
                    self.assertTrue(reply["file_32"].startswith(self.service.origin + "/download/"))
                    self.assertIn("影视", reply["version_explain"])
                elif kind == "get_flash_ids":
                    self.assertEqual(reply["ret"], 0)
                    self.assertTrue(all(set(e) == {"domain", "id"} for e in reply["value"]))
                else:
                    self.assertEqual(reply, {"ret": 0})

    def test_unknown_scripts_and_mixed_up_bases_are_404_and_recorded(self):
        for path in ("/api/check_update.php", "/restapi/user.php", "/restapi/nothing.php", "/restapi/", "/"):
            with self.subTest(path=path):
                status, _, _ = self.request("POST", path, b"")
                self.assertEqual(status, 404)
                self.assertEqual(self.records()[-1]["kind"], "unknown")

    def test_default_update_link_downloads_a_build(self):
        _, _, data = self.request("POST", "/restapi/check_update.php?", b"")
        link = json.loads(data.decode("cp936"))["file_32"]
        status, _, build = self.request("GET", link[len(self.service.origin):])
        self.assertEqual(status, 200)
        self.assertEqual(build, ls.pattern_bytes(0, ls.DEFAULT_BUILD_SIZE))


class RecordingTest(ServiceTestCase):
    def test_request_is_recorded_exactly(self):
        chinese = "中文 版".encode("cp936")
        query = "b=2&a=%D6%D0%CE%C4&plain=C++&sp=Windows%207&amp=x%26y&dup=1&dup=2&empty="
        body = b"\x00\x01body\xff"
        headers = CLIENT_HEADERS + [("X-Twice", "one"), ("X-Twice", "two")]
        status, _, _ = self.request("POST", "/restapi/check_update.php?" + query, body, headers)
        self.assertEqual(status, 200)
        [record] = self.records()
        self.assertEqual(record["method"], "POST")
        self.assertEqual(record["path"], "/restapi/check_update.php")
        self.assertEqual(record["query"], query)
        self.assertEqual(
            record["query_pairs"],
            [["b", "2"], ["a", "中文"], ["plain", "C++"], ["sp", "Windows 7"], ["amp", "x&y"],
             ["dup", "1"], ["dup", "2"], ["empty", ""]],
        )
        self.assertEqual(record["query_fields"]["dup"], "1")
        self.assertEqual(base64.b64decode(record["query_pairs_base64"][1][1]), chinese[:4])
        sent = [[n, v] for n, v in headers] + [["Content-Length", str(len(body))]]
        self.assertEqual([h for h in record["headers"] if h[0] != "Host"], sent)
        self.assertEqual(record["headers"][0][0], "Host")
        self.assertEqual(base64.b64decode(record["body_base64"]), body)
        self.assertEqual(record["body_length"], len(body))
        self.assertIsNone(record["body_text"])  # not valid code page 936 text
        self.assertEqual(record["reply"]["status"], 200)
        self.assertGreater(record["time"], 0)

    def test_raw_ansi_bytes_in_query_header_and_body_are_kept_and_decoded(self):
        # A client that does not escape sends its code page bytes as they are.
        text = "测试 用户".encode("cp936")
        request = (
            b"POST /api/statistics.php?mid=" + text.replace(b" ", b"%20") + b"&ver=1.0 HTTP/1.1\r\n"
            b"Host: x\r\ncontent: " + text + b"\r\nContent-Length: " + str(len(text)).encode() + b"\r\n"
            b"Connection: close\r\n\r\n" + text
        )
        status, _, _ = split_reply(raw_exchange(self.port, request))
        self.assertEqual(status, 200)
        [record] = self.records()
        self.assertEqual(record["query_fields"], {"mid": "测试 用户", "ver": "1.0"})
        self.assertIn(["content", "测试 用户"], record["headers"])
        self.assertIn(["content", base64.b64encode(text).decode()], record["headers_base64"])
        self.assertEqual(record["body_text"], "测试 用户")

    def test_crash_report_headers_and_dump_are_decoded(self):
        headers = CLIENT_HEADERS + [
            ("uid", ": 123"),
            ("content", ": " + "播放时崩溃".encode("cp936").decode("latin-1")),
            ("contract", ": qq 555"),
            ("client-version", ": 1.2.0.256"),
            ("os-version", ": Windows 7"),
            ("ie-version", ": 8.0"),
        ]
        dump = bytes(range(256)) * 4
        status, _, data = self.request("POST", "/restapi/send_report_error.php", dump, headers)
        self.assertEqual((status, json.loads(data)), (200, {"ret": 0}))
        [record] = self.records()
        self.assertEqual(
            record["decoded"]["report"],
            {"uid": "123", "content": "播放时崩溃", "contract": "qq 555", "client_version": "1.2.0.256",
             "os_version": "Windows 7", "ie_version": "8.0"},
        )
        self.assertIn(["uid", ": 123"], record["headers"])  # the raw value keeps the client's extra ": "
        self.assertEqual(base64.b64decode(record["body_base64"]), dump)

    def test_large_report_with_expect_100_continue(self):
        dump = ls.pattern_bytes(0, 3 * 2**20 + 7, seed=9)
        with socket.create_connection((ls.LOOPBACK, self.port), timeout=WAIT_LIMIT_SECONDS) as sock:
            sock.sendall(
                b"POST /restapi/send_report_error.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                b"Content-Length: %d\r\n\r\n" % len(dump)
            )
            self.assertTrue(sock.recv(1024).startswith(b"HTTP/1.1 100"))
            sock.sendall(dump)
            self.assertIn(b" 200 ", sock.recv(1024))
        record = self.records()[-1]
        self.assertEqual(record["body_length"], len(dump))
        self.assertEqual(base64.b64decode(record["body_base64"]), dump)

    def test_feedback_and_environment_bodies_are_decoded(self):
        feedback = '{"content":"卡 \\"顿\\"","contract":"xyz"}\n'.encode("cp936")
        self.request("POST", "/restapi/send_feedback.php", feedback, CLIENT_HEADERS)
        env_text = '{\n   "cpu" : "英特尔",\n   "vm" : false\n}\n'
        self.request("POST", "/api/user?mid=1", scramble_env(env_text.encode("cp936")), CLIENT_HEADERS)
        self.request("POST", "/api/user?mid=2", b"%%% not base64", CLIENT_HEADERS)
        feedback_record, env_record, bad_env_record = self.records()
        self.assertEqual(feedback_record["decoded"]["feedback"], {"content": '卡 "顿"', "contract": "xyz"})
        self.assertEqual(env_record["decoded"]["env_text"], env_text)
        self.assertEqual(env_record["decoded"]["env"], {"cpu": "英特尔", "vm": False})
        self.assertIsNone(env_record["decoded"]["env_error"])
        # A body the service cannot unscramble is still accepted; the record says why it is unusable.
        self.assertEqual(bad_env_record["reply"]["status"], 200)
        self.assertIn("unscramble", bad_env_record["decoded"]["env_error"])

    def test_requests_filter_by_kind_and_sequence(self):
        self.request("POST", "/restapi/check_update.php?", b"")
        self.request("GET", "/api/user.php?install=4")
        self.request("POST", "/restapi/check_update.php?", b"")
        self.assertEqual([r["seq"] for r in self.records("check_update")], [1, 3])
        self.assertEqual([r["seq"] for r in self.control("GET", "requests?since=1")[1]["requests"]], [2, 3])
        # Control requests are never recorded.
        self.assertEqual(len(self.records()), 3)

    def test_request_is_visible_while_its_reply_is_delayed(self):
        self.configure({"check_update": {"delay": 1.0}})
        result = {}
        worker = threading.Thread(
            target=lambda: result.update(status=self.request("POST", "/restapi/check_update.php?", b"")[0])
        )
        worker.start()
        deadline = time.monotonic() + WAIT_LIMIT_SECONDS
        while not self.records() and time.monotonic() < deadline:
            time.sleep(0.02)
        pending = self.records()
        worker.join()
        self.assertEqual(len(pending), 1)
        self.assertEqual(result["status"], 200)
        self.assertEqual(self.records()[0]["reply"]["status"], 200)


class ReplyConfigTest(ServiceTestCase):
    def test_check_update_replies(self):
        cases = [
            ({"preset": "no_update"}, 200, b'{"version_number": "", "version_explain": "", "update_type": "0", '
                                            b'"file_32": ""}'),
            ({"preset": "empty"}, 200, b""),
            ({"preset": "null"}, 200, b"null"),
            ({"preset": "array"}, 200, b'[{"ret": 0}]'),
            ({"preset": "garbage"}, 200, b'this is not JSON {"ret":'),
            ({"preset": "not_found"}, 404, ls.NOT_FOUND_PAGE.encode()),
            ({"preset": "server_error"}, 500, ls.SERVER_ERROR_PAGE.encode()),
            ({"status": 500, "body": "oops"}, 500, b"oops"),
            ({"json": {"update_type": "x", "file_32": "{origin}/f"}}, 200,
             ('{"update_type": "x", "file_32": "%s/f"}' % self.service.origin).encode()),
            ({"json": {"version_explain": "新版"}}, 200, '{"version_explain": "新版"}'.encode("cp936")),
            ({"json": {"version_explain": "新版"}, "charset": "utf-8"}, 200,
             '{"version_explain": "新版"}'.encode()),
            ({"body_base64": base64.b64encode(b"\x00\xff").decode()}, 200, b"\x00\xff"),
        ]
        for entry, status, body in cases:
            with self.subTest(entry=entry):
                self.configure({"check_update": entry})
                got_status, _, got_body = self.request("POST", "/restapi/check_update.php?", b"")
                self.assertEqual((got_status, got_body), (status, body))

    def test_moved_reply_is_a_redirect_with_a_body(self):
        self.configure({"check_update": {"preset": "moved"}})
        status, reply, body = self.request("POST", "/restapi/check_update.php?", b"")
        self.assertEqual(status, 301)
        self.assertEqual(reply.getheader("Location"), self.service.origin + "/moved")
        self.assertEqual(body, ls.MOVED_PAGE.encode())

    def test_dropped_connection_sends_nothing(self):
        self.configure({"send_report_error": {"preset": "drop"}})
        raw = raw_exchange(self.port, b"POST /restapi/send_report_error.php HTTP/1.1\r\nHost: x\r\n"
                                      b"Content-Length: 1\r\n\r\nx")
        self.assertEqual(raw, b"")
        self.assertEqual(self.wait_for_outcome("send_report_error")["reply"]["outcome"], "dropped")

    def test_flash_id_table(self):
        self.configure({"get_flash_ids": {"ids": [["a", "1"], ["a", "2"], ["b", "3"]]}})
        _, _, data = self.request("POST", "/restapi/get_flash_ids.php", b"")
        self.assertEqual(
            json.loads(data),
            {"ret": 0, "value": [{"domain": "a", "id": "1"}, {"domain": "a", "id": "2"}, {"domain": "b", "id": "3"}]},
        )
        self.configure({"get_flash_ids": {"json": {"ret": 3}}})
        self.assertEqual(json.loads(self.request("POST", "/restapi/get_flash_ids.php", b"")[2]), {"ret": 3})

    def test_queued_replies_are_used_up_in_order_then_the_standing_one_returns(self):
        self.configure({"send_report_error": {"json": {"ret": 7}}})
        self.configure({"send_report_error": [{"json": {"ret": 1}}, {"preset": "server_error"}]})
        statuses = []
        for _ in range(4):
            status, _, data = self.request("POST", "/restapi/send_report_error.php", b"")
            statuses.append((status, json.loads(data)["ret"] if status == 200 else None))
        self.assertEqual(statuses, [(200, 1), (500, None), (200, 7), (200, 7)])
        self.configure({"send_report_error": None})
        self.assertEqual(json.loads(self.request("POST", "/restapi/send_report_error.php", b"")[2]), {"ret": 0})

    def test_reset_restores_defaults_and_clears_records(self):
        self.configure({"check_update": {"preset": "not_found"}, "download": [{"status": 500}]})
        self.request("POST", "/restapi/check_update.php?", b"")
        self.assertEqual(self.control("POST", "reset"), (200, {"ok": True}))
        self.assertEqual(self.records(), [])
        self.assertEqual(self.request("POST", "/restapi/check_update.php?", b"")[0], 200)
        self.assertEqual(self.request("GET", "/download/a.exe?size=3")[0], 200)
        config = self.control("GET", "config")[1]
        self.assertEqual((config["standing"], config["queued"]), ({}, {}))

    def test_bad_configuration_is_refused_and_changes_nothing(self):
        self.configure({"check_update": {"status": 404}})
        bad = [
            b"{not json",
            b"[1, 2]",
            b'{"no_such_kind": {}}',
            b'{"check_update": {"colour": 1}}',
            b'{"check_update": {"status": 99}}',
            b'{"check_update": {"status": "200"}}',
            b'{"check_update": {"delay": -1}}',
            b'{"check_update": {"delay": 1e9}}',
            b'{"check_update": {"json": 1, "body": "x"}}',
            b'{"check_update": {"preset": "nope"}}',
            b'{"check_update": {"body_base64": "***"}}',
            b'{"check_update": {"charset": "klingon"}}',
            b'{"check_update": {"body": "\\u00e9\\u4e2d", "charset": "ascii"}}',
            b'{"check_update": {"headers": {"X-A": "1\\r\\nSet-Cookie: y"}}}',
            b'{"check_update": {"size": 5}}',
            b'{"download": {"size": -1}}',
            b'{"download": {"truncate": "half"}}',
            b'{"download": {"redirect_status": 200}}',
            b'{"download": {"file": "/no/such/file"}}',
            b'{"get_flash_ids": {"ids": [["a"]]}}',
            b'{"download": {"status": 200}, "check_update": {"drop": "yes"}}',
            b"\xff\xfe",
        ]
        for body in bad:
            with self.subTest(body=body):
                status, _, data = self.request("POST", "/_control/config", body)
                self.assertEqual(status, 400)
                self.assertFalse(json.loads(data)["ok"])
        self.assertEqual(self.request("POST", "/restapi/check_update.php?", b"")[0], 404)
        self.assertEqual(self.control("GET", "config")[1]["standing"], {"check_update": {"status": 404}})

    def test_unknown_control_action_and_info(self):
        self.assertEqual(self.control("GET", "nothing")[0], 404)
        self.assertEqual(self.control("GET", "reset")[0], 404)  # reset needs POST
        info = self.control("GET", "info")[1]
        self.assertEqual(info["rest_api_base"], self.service.origin + "/restapi/")
        self.assertEqual(info["stats_api_base"], self.service.origin + "/api/")


class DownloadTest(ServiceTestCase):
    def test_pattern_values_are_fixed(self):
        # Clients verify builds with the same formula: pin a few bytes so it cannot drift.
        self.assertEqual([ls.pattern_byte(i) for i in (0, 1, 2, 65520, 65521, 65522)], [0, 158, 60, 150, 0, 158])
        self.assertEqual(ls.pattern_byte(0, seed=1), 158)
        self.assertEqual(ls.pattern_bytes(65519, 4, seed=3), bytes(ls.pattern_byte(65519 + i, 3) for i in range(4)))

    def test_framings(self):
        size = 300000
        cases = [
            ("size=%d" % size, {"content-length": str(size)}, None),
            ("size=%d&length=0" % size, {"connection": "close"}, "content-length"),
            ("size=%d&chunked=1&chunk=1000" % size, {"transfer-encoding": "chunked"}, "content-length"),
            ("size=%d&seed=77" % size, {"content-length": str(size)}, None),
            ("size=0", {"content-length": "0"}, None),
            ("size=%d&rate=2000000" % size, {"content-length": str(size)}, None),
        ]
        for query, expected_headers, absent in cases:
            with self.subTest(query=query):
                status, reply, data = self.request("GET", "/download/b.exe?" + query)
                self.assertEqual(status, 200)
                for name, value in expected_headers.items():
                    self.assertEqual(reply.getheader(name), value)
                if absent:
                    self.assertIsNone(reply.getheader(absent))
                seed = 77 if "seed" in query else 0
                expected_size = 0 if query == "size=0" else size
                self.assertEqual(data, ls.pattern_bytes(0, expected_size, seed))
                self.assertEqual(self.wait_for_outcome("download")["reply"]["outcome"], "complete")

    def test_truncated_body_closes_early(self):
        for query in ("size=100000&truncate=4321", "size=100000&truncate=4321&chunked=1&chunk=1000"):
            with self.subTest(query=query):
                raw = raw_exchange(self.port, b"GET /download/t.exe?%s HTTP/1.1\r\nHost: x\r\n\r\n" % query.encode())
                status, headers, body = split_reply(raw)
                self.assertEqual(status, 200)
                if "chunked" in query:
                    self.assertFalse(body.endswith(b"0\r\n\r\n"))
                    body = b"".join(body.split(b"\r\n")[1::2])
                else:
                    self.assertEqual(headers["content-length"], "100000")
                self.assertEqual(body, ls.pattern_bytes(0, 4321))
                reply = self.wait_for_outcome("download")["reply"]
                self.assertEqual((reply["outcome"], reply["bytes_sent"]), ("truncated", 4321))

    def test_byte_ranges(self):
        size = 100000
        cases = [
            # Range header, range mode in the link, status, Content-Range, (first byte, length) of the body
            ("bytes=1000-", "", 206, "bytes 1000-99999/100000", (1000, 99000)),
            ("bytes=10-19", "", 206, "bytes 10-19/100000", (10, 10)),
            ("bytes=-5", "", 206, "bytes 99995-99999/100000", (99995, 5)),
            ("bytes=99990-200000", "", 206, "bytes 99990-99999/100000", (99990, 10)),
            ("bytes=100000-", "", 416, "bytes */100000", (0, 0)),
            ("bytes=5-1", "", 200, None, (0, size)),
            ("bytes=1-2,5-6", "", 200, None, (0, size)),
            ("items=1-", "", 200, None, (0, size)),
            ("bytes=1000-", "&range=ignore", 200, None, (0, size)),
            ("bytes=1000-", "&range=wrong_start", 206, "bytes 1001-99999/100000", (1001, 98999)),
            ("bytes=1000-", "&range=short", 206, "bytes 1000-99999/100000", (1000, 98999)),
        ]
        for header, mode, status, content_range, (first, length) in cases:
            with self.subTest(header=header, mode=mode):
                got, reply, data = self.request(
                    "GET", "/download/r.exe?seed=3&size=%d%s" % (size, mode), headers=[("Range", header)]
                )
                self.assertEqual(got, status)
                self.assertEqual(reply.getheader("Content-Range"), content_range)
                self.assertEqual(reply.getheader("Content-Length"), str(length))
                self.assertEqual(data, ls.pattern_bytes(first, length, 3))
        self.assertEqual(self.request("GET", "/download/r.exe?range=sometimes")[0], 400)

    def test_stalled_body_sends_nothing_more_until_the_client_leaves(self):
        with socket.create_connection((ls.LOOPBACK, self.port), timeout=WAIT_LIMIT_SECONDS) as sock:
            sock.sendall(b"GET /download/s.exe?size=100000&stall=1000 HTTP/1.1\r\nHost: x\r\n\r\n")
            received = b""
            while b"\r\n\r\n" not in received or len(received.partition(b"\r\n\r\n")[2]) < 1000:
                piece = sock.recv(65536)
                self.assertTrue(piece, "the service closed before the stall")
                received += piece
            status, headers, body = split_reply(received)
            self.assertEqual((status, headers["content-length"], body), (200, "100000", ls.pattern_bytes(0, 1000)))
            sock.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                sock.recv(65536)
        reply = self.wait_for_outcome("download")["reply"]
        self.assertEqual((reply["outcome"], reply["bytes_sent"]), ("client closed", 1000))

    def test_redirect_chain_ends_at_the_file(self):
        path = "/download/r.exe?size=10&redirect=2"
        hops = []
        while True:
            status, reply, data = self.request("GET", path)
            if status != 302:
                break
            hops.append(status)
            path = reply.getheader("Location")[len(self.service.origin):]
        self.assertEqual((hops, status, data), ([302, 302], 200, ls.pattern_bytes(0, 10)))
        self.configure({"download": {"redirect": 1, "redirect_status": 301}})
        status, reply, _ = self.request("GET", "/download/r.exe?size=10")
        self.assertEqual(status, 301)
        self.assertEqual(reply.getheader("Location"), self.service.origin + "/download/r.exe?size=10&redirect=0")

    def test_error_statuses_send_their_page(self):
        for query, status, page in (("status=404", 404, ls.NOT_FOUND_PAGE), ("status=500", 500, ls.SERVER_ERROR_PAGE)):
            with self.subTest(query=query):
                preset = "not_found" if status == 404 else "server_error"
                self.configure({"download": {"preset": preset}})
                got_status, _, body = self.request("GET", "/download/e.exe")
                self.assertEqual((got_status, body), (status, page.encode()))
        # A bare status in the link keeps the generated body.
        self.configure({"download": None})
        status, _, body = self.request("GET", "/download/e.exe?status=404&size=5")
        self.assertEqual((status, body), (404, ls.pattern_bytes(0, 5)))

    def test_link_options_override_the_configuration(self):
        self.configure({"download": {"size": 50, "seed": 5}})
        self.assertEqual(self.request("GET", "/download/c.exe")[2], ls.pattern_bytes(0, 50, 5))
        self.assertEqual(self.request("GET", "/download/c.exe?size=20")[2], ls.pattern_bytes(0, 20, 5))
        for query in ("size=abc", "size=-1", "chunked=maybe", "delay=9999", "redirect_status=200"):
            with self.subTest(query=query):
                status, _, data = self.request("GET", "/download/c.exe?" + query)
                self.assertEqual(status, 400)
                self.assertIn(b"download", data)

    def test_head_and_served_file(self):
        status, reply, data = self.request("HEAD", "/download/h.exe?size=1234")
        self.assertEqual((status, reply.getheader("Content-Length"), data), (200, "1234", b""))
        with tempfile.NamedTemporaryFile(delete=False) as f:
            f.write(b"MZ signed installer bytes")
        try:
            self.configure({"download": {"file": f.name}})
            self.assertEqual(self.request("GET", "/download/setup.exe")[2], b"MZ signed installer bytes")
        finally:
            os.unlink(f.name)

    def test_client_that_gives_up_mid_download(self):
        with socket.create_connection((ls.LOOPBACK, self.port), timeout=WAIT_LIMIT_SECONDS) as sock:
            sock.sendall(b"GET /download/big.exe?size=268435456 HTTP/1.1\r\nHost: x\r\n\r\n")
            self.assertTrue(sock.recv(65536))
        reply = self.wait_for_outcome("download")["reply"]
        self.assertEqual(reply["outcome"], "client closed")
        self.assertEqual(self.request("GET", "/download/after.exe?size=3")[0], 200)


class MalformedRequestTest(ServiceTestCase):
    def test_service_survives_malformed_requests(self):
        cases = [
            (b"POST /restapi/check_update.php HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", 400),
            (b"POST /restapi/check_update.php HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", 400),
            (b"POST /restapi/check_update.php HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999999\r\n\r\n", 413),
            (b"POST /restapi/check_update.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 501),
            (b"POST /restapi/check_update.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400),
            (b"this is no request at all\r\n\r\n", 400),
            (b"GET /" + b"a" * 70000 + b" HTTP/1.1\r\n\r\n", 414),
            (b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + bytes(40), 400),  # a TLS hello on the plain port
        ]
        for request, status in cases:
            with self.subTest(request=request[:60]):
                reply = raw_exchange(self.port, request)
                self.assertEqual(split_reply(reply)[0], status)
        self.assertEqual(self.request("POST", "/restapi/check_update.php?", b"")[0], 200)

    def test_chunked_request_body_is_joined(self):
        raw_exchange(
            self.port,
            b"POST /api/statistics.php?mid=1 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
            b"Connection: close\r\n\r\n3\r\nabc\r\n4;ext=1\r\ndefg\r\n0\r\n\r\n",
        )
        self.assertEqual(self.records()[-1]["body_text"], "abcdefg")

    def test_body_shorter_than_announced(self):
        raw_exchange(
            self.port,
            b"POST /restapi/send_report_error.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nonly this",
        )
        record = self.wait_for_outcome("send_report_error")
        self.assertEqual(record["reply"]["outcome"], "client closed")
        self.assertIn("9 of 100", record["error"])
        self.assertEqual(self.request("POST", "/restapi/send_report_error.php", b"")[0], 200)


class ProcessTest(unittest.TestCase):
    """The program as scripts and C++ tests start it."""

    def start(self, *args):
        process = subprocess.Popen(
            [sys.executable, SCRIPT, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True
        )
        self.addCleanup(lambda: process.poll() is None and process.kill())
        first = process.stdout.readline()
        self.assertRegex(first, r"^port: \d+\n$")
        return process, int(first.split()[1])

    def call(self, port, method, path, body=None):
        conn = http.client.HTTPConnection(ls.LOOPBACK, port, timeout=WAIT_LIMIT_SECONDS)
        try:
            conn.request(method, path, body)
            reply = conn.getresponse()
            return reply.status, reply.read()
        finally:
            conn.close()

    def test_signals_and_shutdown_request_stop_it(self):
        for how in ("SIGTERM", "SIGINT", "shutdown"):
            with self.subTest(how=how):
                process, port = self.start()
                self.assertEqual(self.call(port, "POST", "/restapi/check_update.php?")[0], 200)
                if how == "shutdown":
                    self.assertEqual(self.call(port, "POST", "/_control/shutdown", b""), (200, b'{"ok": true}'))
                else:
                    process.send_signal(getattr(signal, how))
                self.assertEqual(process.wait(WAIT_LIMIT_SECONDS), 0)
                process.stdout.close()
                process.stderr.close()

    def test_port_file_record_file_and_presets(self):
        with tempfile.TemporaryDirectory() as folder:
            port_file = os.path.join(folder, "port")
            record_file = os.path.join(folder, "record.jsonl")
            config_file = os.path.join(folder, "config.json")
            with open(config_file, "w", encoding="utf-8") as f:
                json.dump({"send_feedback": {"status": 500}}, f)
            process, port = self.start("--port-file", port_file, "--record-file", record_file,
                                       "--config", config_file, "--preset", "check_update=no_update")
            with open(port_file, encoding="utf-8") as f:
                self.assertEqual(int(f.read()), port)
            status, body = self.call(port, "POST", "/restapi/check_update.php?mid=%E4%B8%AD")
            self.assertEqual((status, json.loads(body)["file_32"]), (200, ""))
            self.assertEqual(self.call(port, "POST", "/restapi/send_feedback.php", b"{}")[0], 500)
            process.terminate()
            self.assertEqual(process.wait(WAIT_LIMIT_SECONDS), 0)
            process.stdout.close()
            process.stderr.close()
            # A line is written when its exchange has finished, so lines of exchanges that overlap
            # may come in either order; "seq" gives the order of arrival.
            with open(record_file, encoding="utf-8") as f:
                lines = sorted((json.loads(line) for line in f), key=lambda r: r["seq"])
            self.assertEqual([r["kind"] for r in lines], ["check_update", "send_feedback"])
            self.assertEqual(base64.b64decode(lines[0]["query_pairs_base64"][0][1]), "中".encode("utf-8"))
            self.assertEqual(lines[1]["reply"]["status"], 500)

    def test_detach_and_stop(self):
        with tempfile.TemporaryDirectory() as folder:
            port_file = os.path.join(folder, "port")
            pid_file = os.path.join(folder, "pid")
            done = subprocess.run(
                [sys.executable, SCRIPT, "--detach", "--lifetime", "60", "--port-file", port_file,
                 "--pid-file", pid_file],
                capture_output=True, text=True, timeout=WAIT_LIMIT_SECONDS,
            )
            self.assertEqual(done.returncode, 0, done.stderr)
            port = int(done.stdout.split("\n")[0].split()[1])
            with open(pid_file, encoding="utf-8") as f:
                pid = int(f.read())
            self.addCleanup(lambda: running(pid) and os.kill(pid, signal.SIGKILL))
            self.assertEqual(self.call(port, "GET", "/download/d.exe?size=4")[0], 200)
            stop = subprocess.run([sys.executable, SCRIPT, "--stop", "--port-file", port_file],
                                  capture_output=True, timeout=WAIT_LIMIT_SECONDS)
            self.assertEqual(stop.returncode, 0)
            deadline = time.monotonic() + WAIT_LIMIT_SECONDS
            while running(pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertFalse(running(pid))

    def test_bad_start_options_fail_cleanly(self):
        for args in (["--preset", "check_update=nope"], ["--preset", "nokind"], ["--config", "/no/such.json"]):
            with self.subTest(args=args):
                done = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True,
                                      timeout=WAIT_LIMIT_SECONDS)
                self.assertEqual(done.returncode, 2)
                self.assertIn("lumora_service:", done.stderr)
                self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
