#!/usr/bin/env python3
"""Local stand-in for the Lumora web service, for tests and demos.

Serves, on 127.0.0.1 only, every request the core library's web client makes: the update check, the
build download, crash reports, feedback, the domain id table and the statistics reports. Every
request is recorded (method, path, query, headers in order, body bytes, time) so a test can assert
what went over the wire, and every reply can be configured (JSON body, raw body, HTTP status, delay,
dropped connection, missing length, chunked, rate-limited, truncated or stalled bodies, redirects, byte
ranges).

The service never opens a connection of its own: it only answers its clients on the loopback address.
Only the Python standard library is used. See README.md beside this file for the control interface.
"""

import argparse
import base64
import binascii
import codecs
import collections
import copy
import hashlib
import http.server
import json
import os
import select
import signal
import socket
import sys
import threading
import time
import traceback
import urllib.parse
import urllib.request

LOOPBACK = "127.0.0.1"

# The client sends and reads texts in the ANSI code page of a Chinese Windows (code page 936).
WIRE_CHARSET = "cp936"

# Build files are generated on the fly: byte i of a file with seed s is
#   ((((i + s) mod 65521) * 2654435761) mod 2^32) >> 24
# A prime period means no read or write size of a client lines up with it, so a dropped, repeated
# or shifted block shows up as a wrong byte.
PATTERN_PERIOD = 65521
PATTERN_MULTIPLIER = 2654435761
MAX_SEED = 2**31 - 1

# Bounds that keep one misbehaving test from tying the service up or filling the memory.
MAX_DELAY_SECONDS = 120.0
MAX_FILE_SIZE = 64 * 2**30
MAX_CHUNK = 16 * 2**20
MAX_REDIRECTS = 20
MAX_REQUEST_BODY = 256 * 2**20
MAX_RECORDS = 10000
MAX_RECORDED_BODY = 16 * 2**20  # larger bodies are recorded by length and digest only
SOCKET_TIMEOUT_SECONDS = 120
DEFAULT_CHUNK = 256 * 1024

DEFAULT_LATEST_VERSION = "9.9.9.9"
DEFAULT_BUILD_SIZE = 4 * 2**20

NOT_FOUND_PAGE = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n"
SERVER_ERROR_PAGE = (
    "<html><head><title>500 Internal Server Error</title></head>"
    "<body><h1>Internal Server Error</h1></body></html>\n"
)
MOVED_PAGE = "<html><head><title>301 Moved Permanently</title></head><body><h1>Moved</h1></body></html>\n"

# Request kinds: (last folder of the path, script name) -> kind. The folder tells the two service bases
# apart: the REST API base ends in "/restapi/", the statistics base in "/api/".
ROUTES = {
    ("restapi", "check_update.php"): "check_update",
    ("restapi", "send_report_error.php"): "send_report_error",
    ("restapi", "send_feedback.php"): "send_feedback",
    ("restapi", "get_flash_ids.php"): "get_flash_ids",
    ("api", "user.php"): "inst_report",
    ("api", "statistics.php"): "statistics",
    ("api", "user"): "env_info",
    ("api", "block_user.php"): "block_user",
}
DOWNLOAD_PREFIX = "/download/"
CONTROL_PREFIX = "/_control/"
KINDS = sorted(set(ROUTES.values()) | {"download", "unknown"})

# Header lines of a crash report, in the order the client sends them, and the record names of their values.
REPORT_HEADERS = [
    ("uid", "uid"),
    ("content", "content"),
    ("contract", "contract"),
    ("client-version", "client_version"),
    ("os-version", "os_version"),
    ("ie-version", "ie_version"),
]

# Keys of a reply entry that say what the body is; an entry that names one replaces the default's body.
CONTENT_KEYS = {"json", "body", "body_base64", "ids", "size", "seed", "file"}
# Keys of a download that the request's own query may set (the download link carries its behaviour).
DOWNLOAD_QUERY_KEYS = {
    "size",
    "seed",
    "length",
    "chunked",
    "chunk",
    "rate",
    "truncate",
    "stall",
    "range",
    "status",
    "redirect",
    "redirect_status",
    "delay",
    "drop",
}
DOWNLOAD_ONLY_KEYS = {"size", "seed", "file", "redirect", "redirect_status", "range"}
# How a download answers a request with a Range header: "honour" (206 with the asked bytes, 416 past
# the end), "ignore" (200 with the whole file), and two faulty servers for client tests: "wrong_start"
# (206 that starts one byte after the asked offset and says so in Content-Range) and "short" (206 whose
# Content-Range claims the asked bytes but whose body lacks the last one).
RANGE_MODES = ("honour", "ignore", "wrong_start", "short")

PRESETS_COMMON = {
    "empty": {"body": ""},
    "garbage": {"body": "this is not JSON {\"ret\":"},
    "array": {"json": [{"ret": 0}]},
    "null": {"body": "null"},
    "not_found": {"status": 404, "body": NOT_FOUND_PAGE},
    "server_error": {"status": 500, "body": SERVER_ERROR_PAGE},
    "moved": {"status": 301, "headers": {"Location": "{origin}/moved"}, "body": MOVED_PAGE},
    "slow": {"delay": 3.0},
    "drop": {"drop": True},
}
PRESETS_BY_KIND = {
    "check_update": {
        "update": {},  # the default reply
        "no_update": {"json": {"version_number": "", "version_explain": "", "update_type": "0", "file_32": ""}},
    },
    "download": {
        "no_length": {"length": False},
        "chunked": {"chunked": True},
        "slow": {"rate": 256 * 1024},
        "truncated": {"truncate": DEFAULT_BUILD_SIZE // 2},
        "redirect": {"redirect": 1},
        "not_found": {"status": 404, "body": NOT_FOUND_PAGE},
        "server_error": {"status": 500, "body": SERVER_ERROR_PAGE},
        "drop": {"drop": True},
    },
}


def presets_for(kind):
    if kind == "download":
        return dict(PRESETS_BY_KIND["download"])
    presets = dict(PRESETS_COMMON)
    presets.update(PRESETS_BY_KIND.get(kind, {}))
    return presets


def default_entries(latest_version=DEFAULT_LATEST_VERSION):
    """The replies that make the happy path work: a newer build exists and its link points back here."""
    ok = {"json": {"ret": 0}}
    return {
        "check_update": {
            "json": {
                "version_number": latest_version,
                "version_explain": "Lumora影视 %s：修复了若干问题，提升了播放稳定性。"
                % latest_version,
                "update_type": "1",
                "file_32": "{origin}/download/LumoraSetup_%s.exe" % latest_version,
            }
        },
        "send_report_error": copy.deepcopy(ok),
        "send_feedback": copy.deepcopy(ok),
        "get_flash_ids": {"ids": [["v.lumora.example", "1001"], ["tv.lumora.example", "1002"]]},
        "inst_report": copy.deepcopy(ok),
        "statistics": copy.deepcopy(ok),
        "env_info": copy.deepcopy(ok),
        "block_user": copy.deepcopy(ok),
        "download": {"size": DEFAULT_BUILD_SIZE, "seed": 0},
        "unknown": {"status": 404, "body": NOT_FOUND_PAGE},
    }


class ConfigError(ValueError):
    """A reply entry or control request that cannot be used; the text says why."""


# ---------------------------------------------------------------------------------------------------
# Build file pattern


def pattern_byte(offset, seed=0):
    """Byte `offset` of a generated build file."""
    return ((((offset + seed) % PATTERN_PERIOD) * PATTERN_MULTIPLIER) & 0xFFFFFFFF) >> 24


_PATTERN_ONE_PERIOD = bytes(pattern_byte(j) for j in range(PATTERN_PERIOD))
# One period plus the longest slice ever taken, so any slice is one contiguous view.
_PATTERN_BUFFER = memoryview(_PATTERN_ONE_PERIOD * (2 + MAX_CHUNK // PATTERN_PERIOD))


def pattern_bytes(offset, length, seed=0):
    """`length` bytes of a generated build file starting at `offset` (any length)."""
    out = bytearray()
    while length > 0:
        n = min(length, MAX_CHUNK)
        start = (offset + seed) % PATTERN_PERIOD
        out += _PATTERN_BUFFER[start:start + n]
        offset += n
        length -= n
    return bytes(out)


class PatternSource:
    def __init__(self, size, seed):
        self.size = size
        self.seed = seed

    def view(self, offset, length):
        start = (offset + self.seed) % PATTERN_PERIOD
        return _PATTERN_BUFFER[start:start + length]


class BytesSource:
    def __init__(self, data):
        self.data = memoryview(data)
        self.size = len(data)

    def view(self, offset, length):
        return self.data[offset:offset + length]


class SliceSource:
    """`size` bytes of another source from `start` on: the body of a 206 reply."""

    def __init__(self, source, start, size):
        self.source = source
        self.start = start
        self.size = size

    def view(self, offset, length):
        return self.source.view(self.start + offset, length)


class FileSource:
    def __init__(self, path):
        self.file = open(path, "rb")
        self.size = os.fstat(self.file.fileno()).st_size

    def view(self, offset, length):
        self.file.seek(offset)
        return self.file.read(length)

    def close(self):
        self.file.close()


# ---------------------------------------------------------------------------------------------------
# Decoding helpers for the record


def b64(data):
    return base64.b64encode(data).decode("ascii")


def wire_text(data):
    """Bytes as text in the client's code page, or None when they are not valid text there."""
    try:
        return data.decode(WIRE_CHARSET)
    except UnicodeDecodeError:
        return None


def wire_text_lossy(data):
    return data.decode(WIRE_CHARSET, errors="replace")


Target = collections.namedtuple("Target", "path query")


def split_target(raw_target):
    """Path and query bytes of a request target. Only the first "?" separates them: the bytes may be
    anything the client sent, code page bytes included, so no URL parser that wants ASCII is used."""
    if raw_target[:7].lower() == b"http://" or raw_target[:8].lower() == b"https://":
        after_scheme = raw_target.index(b"//") + 2
        slash = raw_target.find(b"/", after_scheme)
        raw_target = raw_target[slash:] if slash >= 0 else b"/"
    path, _, query = raw_target.partition(b"?")
    return Target(path, query)


def split_query(raw_query):
    """Query pairs as raw bytes. Values are percent-decoded; "+" stays "+" (it is not a blank here)."""
    pairs = []
    for part in raw_query.split(b"&"):
        if not part:
            continue
        key, _, value = part.partition(b"=")
        pairs.append((urllib.parse.unquote_to_bytes(key), urllib.parse.unquote_to_bytes(value)))
    return pairs


def first_values(pairs):
    """Query pairs as an object; a key given twice keeps its first value."""
    fields = {}
    for key, value in pairs:
        fields.setdefault(wire_text_lossy(key), wire_text_lossy(value))
    return fields


def decode_env_body(body):
    """Undo the scrambling of an environment report: Base64, drop three characters at each end, Base64."""
    try:
        outer = base64.b64decode(body, validate=True)
        if len(outer) < 6:
            raise ValueError("scrambled text shorter than its six filler characters")
        text_bytes = base64.b64decode(outer[3:-3], validate=True)
    except (binascii.Error, ValueError) as error:
        return {"env_text": None, "env": None, "env_error": "cannot unscramble: %s" % error}
    text = wire_text(text_bytes)
    if text is None:
        return {"env_text": None, "env": None, "env_error": "text is not valid in code page 936"}
    try:
        return {"env_text": text, "env": json.loads(text), "env_error": None}
    except ValueError as error:
        return {"env_text": text, "env": None, "env_error": "not JSON: %s" % error}


def decode_report_headers(header_pairs):
    """Values of the crash report's header lines. The client writes "uid: : value", so the parsed value
    starts with ": "; that prefix is removed here, the raw value stays in the header list."""
    found = {}
    for name, raw in header_pairs:
        for wire_name, field in REPORT_HEADERS:
            if name.lower() == wire_name and field not in found:
                value = raw[2:] if raw.startswith(b": ") else raw
                found[field] = wire_text_lossy(value)
    return {field: found.get(field) for _, field in REPORT_HEADERS}


def decode_for_kind(kind, body, header_pairs):
    """Readable forms of the request bodies whose layout is known; None for the others."""
    if kind == "send_report_error":
        return {"report": decode_report_headers(header_pairs), "dump_length": len(body)}
    if kind == "send_feedback":
        text = wire_text(body)
        try:
            return {"feedback": json.loads(text) if text is not None else None}
        except ValueError as error:
            return {"feedback": None, "feedback_error": "not JSON: %s" % error}
    if kind == "env_info":
        return decode_env_body(body)
    return None


# ---------------------------------------------------------------------------------------------------
# Reply configuration


def _require(condition, message):
    if not condition:
        raise ConfigError(message)


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def validate_entry(kind, entry):
    """Checks one reply entry; raises ConfigError with the reason."""
    _require(isinstance(entry, dict), "%s: a reply entry must be a JSON object" % kind)
    allowed = {
        "preset",
        "status",
        "json",
        "body",
        "body_base64",
        "charset",
        "content_type",
        "headers",
        "delay",
        "drop",
        "length",
        "chunked",
        "chunk",
        "rate",
        "truncate",
        "stall",
    }
    allowed |= DOWNLOAD_ONLY_KEYS if kind == "download" else set()
    if kind == "get_flash_ids":
        allowed.add("ids")
    unknown = sorted(set(entry) - allowed)
    _require(not unknown, "%s: unknown key(s) %s" % (kind, ", ".join(unknown)))
    content = [key for key in ("json", "body", "body_base64", "ids", "file") if key in entry]
    _require(len(content) <= 1, "%s: give only one of %s" % (kind, ", ".join(content)))
    if "preset" in entry:
        _require(entry["preset"] in presets_for(kind), "%s: unknown preset %r" % (kind, entry["preset"]))
    if "status" in entry:
        _require(_is_int(entry["status"]) and 100 <= entry["status"] <= 599, "%s: status must be 100..599" % kind)
    if "body" in entry:
        _require(isinstance(entry["body"], str), "%s: body must be a text" % kind)
    if "body_base64" in entry:
        _require(isinstance(entry["body_base64"], str), "%s: body_base64 must be a text" % kind)
        try:
            base64.b64decode(entry["body_base64"], validate=True)
        except binascii.Error:
            raise ConfigError("%s: body_base64 is not valid Base64" % kind) from None
    if "charset" in entry:
        _require(isinstance(entry["charset"], str), "%s: charset must be a text" % kind)
        try:
            codecs.lookup(entry["charset"])
        except LookupError:
            raise ConfigError("%s: unknown charset %r" % (kind, entry["charset"])) from None
    for key in ("content_type", "file"):
        if key in entry:
            _require(isinstance(entry[key], str) and entry[key], "%s: %s must be a non-empty text" % (kind, key))
    if "file" in entry:
        _require(os.path.isfile(entry["file"]), "%s: file %r does not exist" % (kind, entry["file"]))
    if "headers" in entry:
        headers = entry["headers"]
        _require(isinstance(headers, dict), "%s: headers must be an object of texts" % kind)
        for name, value in headers.items():
            _require(isinstance(value, str), "%s: header %r must be a text" % (kind, name))
            # A line break would let a configured value forge further header lines.
            _require(
                name and not any(c in name for c in "\r\n:") and not any(c in value for c in "\r\n"),
                "%s: header %r holds a line break or is not a header name" % (kind, name),
            )
    if "delay" in entry:
        delay = entry["delay"]
        _require(
            isinstance(delay, (int, float)) and not isinstance(delay, bool) and 0 <= delay <= MAX_DELAY_SECONDS,
            "%s: delay must be 0..%g seconds" % (kind, MAX_DELAY_SECONDS),
        )
    for key in ("drop", "length", "chunked"):
        if key in entry:
            _require(isinstance(entry[key], bool), "%s: %s must be true or false" % (kind, key))
    ranges = {
        "chunk": (1, MAX_CHUNK),
        "rate": (0, 2**40),
        "size": (0, MAX_FILE_SIZE),
        "seed": (0, MAX_SEED),
        "redirect": (0, MAX_REDIRECTS),
    }
    for key, (low, high) in ranges.items():
        if key in entry:
            _require(
                _is_int(entry[key]) and low <= entry[key] <= high, "%s: %s must be %d..%d" % (kind, key, low, high)
            )
    if "truncate" in entry:
        value = entry["truncate"]
        _require(value is None or (_is_int(value) and value >= 0), "%s: truncate must be a byte count or null" % kind)
    if "stall" in entry:
        value = entry["stall"]
        _require(value is None or (_is_int(value) and value >= 0), "%s: stall must be a byte count or null" % kind)
    if "range" in entry:
        _require(entry["range"] in RANGE_MODES, "%s: range must be one of %s" % (kind, ", ".join(RANGE_MODES)))
    if "redirect_status" in entry:
        _require(entry["redirect_status"] in (301, 302, 303, 307, 308), "%s: redirect_status must be 301..308" % kind)
    charset = entry.get("charset", WIRE_CHARSET)
    for key in ("json", "body", "ids"):
        if key in entry:
            try:
                json.dumps(entry[key], ensure_ascii=False).encode(charset)
            except UnicodeEncodeError:
                raise ConfigError("%s: %s holds characters that %s cannot encode" % (kind, key, charset)) from None
    if "ids" in entry:
        ids = entry["ids"]
        pairs = list(ids.items()) if isinstance(ids, dict) else ids
        _require(
            isinstance(pairs, list)
            and all(
                isinstance(p, (list, tuple)) and len(p) == 2 and all(isinstance(x, str) for x in p) for p in pairs
            ),
            "%s: ids must be an object of texts or a list of [domain, id] pairs" % kind,
        )


def resolve_entry(kind, default, entry):
    """The effective reply: the kind's default, then the preset, then the entry's own keys. Naming a body
    (json, body, size, ...) replaces the default's body instead of mixing with it."""
    layers = []
    if entry:
        if "preset" in entry:
            layers.append(presets_for(kind)[entry["preset"]])
        layers.append({k: v for k, v in entry.items() if k != "preset"})
    result = copy.deepcopy(default)
    for layer in layers:
        if CONTENT_KEYS & set(layer) and not (kind == "download" and set(layer) & CONTENT_KEYS <= {"size", "seed"}):
            for key in CONTENT_KEYS:
                result.pop(key, None)
        result.update(copy.deepcopy(layer))
    return result


def parse_range(header, size):
    """The one byte range of a Range header as (first, last), last inclusive and cut to the file; None
    when there is no header or it is not a single range of bytes (such a header is ignored). A first
    byte at or past the end is returned as it is: the caller answers 416."""
    if not header:
        return None
    unit, _, ranges = header.strip().partition("=")
    if unit.strip().lower() != "bytes" or "," in ranges:
        return None
    first_text, dash, last_text = ranges.strip().partition("-")
    first_text, last_text = first_text.strip(), last_text.strip()
    if not dash:
        return None
    if not first_text:  # the last N bytes
        if not last_text.isdigit() or int(last_text) == 0 or size == 0:
            return None
        return max(size - int(last_text), 0), size - 1
    if not first_text.isdigit() or (last_text and not last_text.isdigit()):
        return None
    first = int(first_text)
    if last_text and int(last_text) < first:
        return None
    return first, min(int(last_text) if last_text else size - 1, size - 1)


def parse_download_query(pairs):
    """Download behaviour given in the link itself (?size=...&chunked=1); raises ConfigError."""
    options = {}
    for key_bytes, value_bytes in pairs:
        key = key_bytes.decode("latin-1")
        if key not in DOWNLOAD_QUERY_KEYS:
            continue  # other fields are the client's business
        value = value_bytes.decode("latin-1").strip()
        if key in ("length", "chunked", "drop"):
            lowered = value.lower()
            _require(lowered in ("1", "0", "true", "false", "yes", "no"), "download: %s must be 1 or 0" % key)
            options[key] = lowered in ("1", "true", "yes")
        elif key == "delay":
            try:
                options[key] = float(value)
            except ValueError:
                raise ConfigError("download: delay must be a number") from None
        elif key in ("truncate", "stall") and value == "":
            options[key] = None
        elif key == "range":
            options[key] = value
        else:
            try:
                options[key] = int(value, 10)
            except ValueError:
                raise ConfigError("download: %s must be a whole number" % key) from None
    validate_entry("download", options)
    return options


# ---------------------------------------------------------------------------------------------------
# Shared state


class ServiceState:
    """Records and reply configuration, shared by the request threads under one lock."""

    def __init__(self, latest_version=DEFAULT_LATEST_VERSION, record_file=None, max_records=MAX_RECORDS):
        self.lock = threading.Lock()
        self.latest_version = latest_version
        self.defaults = default_entries(latest_version)
        self.standing = {}
        self.queued = {kind: [] for kind in KINDS}
        self.records = []
        self.dropped_records = 0
        self.max_records = max_records
        self.next_seq = 1
        self.record_file = open(record_file, "a", encoding="utf-8") if record_file else None

    def close(self):
        with self.lock:
            if self.record_file:
                self.record_file.close()
                self.record_file = None

    def reset(self):
        with self.lock:
            self.standing = {}
            self.queued = {kind: [] for kind in KINDS}
            self.records = []
            self.dropped_records = 0
            self.next_seq = 1

    def apply_config(self, config):
        """Applies {kind: entry | [entries] | null}: an object becomes the standing reply of its kind, a
        list queues one-shot replies that the next requests of the kind use up in order, null restores
        the default. Everything is checked before anything changes."""
        if not isinstance(config, dict):
            raise ConfigError("the configuration must be a JSON object of {kind: reply}")
        for kind, value in config.items():
            _require(kind in KINDS, "unknown kind %r (kinds: %s)" % (kind, ", ".join(KINDS)))
            if isinstance(value, list):
                for entry in value:
                    validate_entry(kind, entry)
            elif value is not None:
                validate_entry(kind, value)
        with self.lock:
            for kind, value in config.items():
                if value is None:
                    self.standing.pop(kind, None)
                    self.queued[kind] = []
                elif isinstance(value, list):
                    self.queued[kind].extend(copy.deepcopy(value))
                else:
                    self.standing[kind] = copy.deepcopy(value)

    def take_reply(self, kind):
        with self.lock:
            entry = self.queued[kind].pop(0) if self.queued[kind] else self.standing.get(kind)
            return resolve_entry(kind, self.defaults[kind], entry)

    def config_snapshot(self):
        with self.lock:
            return {
                "standing": copy.deepcopy(self.standing),
                "queued": {k: copy.deepcopy(v) for k, v in self.queued.items() if v},
                "defaults": copy.deepcopy(self.defaults),
            }

    def add_record(self, record):
        with self.lock:
            record["seq"] = self.next_seq
            self.next_seq += 1
            self.records.append(record)
            if len(self.records) > self.max_records:
                del self.records[0]
                self.dropped_records += 1

    def note_reply(self, record, **reply):
        with self.lock:
            record["reply"].update(reply)

    def finish_record(self, record, error=None, **reply):
        with self.lock:
            record["reply"].update(reply)
            if error is not None:
                record["error"] = error
            if self.record_file:
                self.record_file.write(json.dumps(record, ensure_ascii=False) + "\n")
                self.record_file.flush()

    def snapshot(self, kind=None, since=0):
        with self.lock:
            chosen = [r for r in self.records if r["seq"] > since and (kind is None or r["kind"] == kind)]
            return {"requests": copy.deepcopy(chosen), "dropped": self.dropped_records}


# ---------------------------------------------------------------------------------------------------
# HTTP handling


class ClientGone(Exception):
    """The client closed the connection while we were reading or writing."""


class BadRequest(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


class ServiceHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Replies to unreadable request lines get a status line too (the library default would answer
    # them the HTTP/0.9 way, with a bare body).
    default_request_version = "HTTP/1.0"
    server_version = "LumoraStandIn/1.0"
    sys_version = ""
    timeout = SOCKET_TIMEOUT_SECONDS

    def log_message(self, fmt, *args):
        if self.server.service.verbose:
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    # Every method goes through one dispatcher: the record shows what the client used.
    def do_GET(self):
        self.dispatch()

    do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_HEAD = do_GET

    @property
    def service(self):
        return self.server.service

    def dispatch(self):
        self.reply_started = False
        try:
            self.dispatch_request()
        except Exception:  # a fault of the service itself: say so, and never leave the client waiting
            self.close_connection = True
            detail = traceback.format_exc()
            sys.stderr.write(detail)
            if not self.reply_started:
                self.send_plain(500, "lumora_service internal error:\n" + detail, close=True)

    def dispatch_request(self):
        raw_target = self.path.encode("latin-1")  # the request line is read as ISO-8859-1: bytes as they came
        parts = split_target(raw_target)
        path = parts.path.decode("latin-1")
        if path.startswith(CONTROL_PREFIX):
            self.handle_control(path[len(CONTROL_PREFIX):], parts.query)
            return
        kind = self.route(path)
        pairs = split_query(parts.query)
        header_pairs = [(name, value.encode("latin-1")) for name, value in self.headers.items()]
        record = {
            "seq": 0,
            "time": time.time(),
            "client": "%s:%d" % self.client_address[:2],
            "kind": kind,
            "method": self.command,
            "version": self.request_version,
            "target": wire_text_lossy(raw_target),
            "path": wire_text_lossy(urllib.parse.unquote_to_bytes(parts.path)),
            "query": wire_text_lossy(parts.query),
            "query_pairs": [[wire_text_lossy(k), wire_text_lossy(v)] for k, v in pairs],
            "query_fields": first_values(pairs),
            "query_pairs_base64": [[b64(k), b64(v)] for k, v in pairs],
            "headers": [[name, wire_text_lossy(value)] for name, value in header_pairs],
            "headers_base64": [[name, b64(value)] for name, value in header_pairs],
            "body_length": 0,
            "body_base64": "",
            "body_sha256": hashlib.sha256(b"").hexdigest(),
            "body_text": "",
            "reply": {},
        }
        try:
            body = self.read_body()
        except BadRequest as error:
            record["error"] = str(error)
            self.service.state.add_record(record)
            self.send_plain(error.status, str(error) + "\n", close=True)
            self.service.state.finish_record(record, status=error.status, outcome="rejected")
            return
        except ClientGone as error:
            record["error"] = str(error)
            self.service.state.add_record(record)
            self.close_connection = True
            self.service.state.finish_record(record, status=None, outcome="client closed")
            return
        record.update(
            body_length=len(body),
            body_base64=b64(body) if len(body) <= MAX_RECORDED_BODY else None,
            body_sha256=hashlib.sha256(body).hexdigest(),
            body_text=wire_text(body) if len(body) <= MAX_RECORDED_BODY else None,
        )
        decoded = decode_for_kind(kind, body, header_pairs)
        if decoded is not None:
            record["decoded"] = decoded
        self.service.state.add_record(record)

        reply = self.service.state.take_reply(kind)
        if kind == "download":
            try:
                reply.update(parse_download_query(pairs))
            except ConfigError as error:
                self.send_plain(400, str(error) + "\n")
                self.service.state.finish_record(record, status=400, outcome="rejected", error=str(error))
                return
        self.send_configured(reply, record, parts)

    def route(self, path):
        if path.startswith(DOWNLOAD_PREFIX):
            return "download"
        folders = path.split("/")
        if len(folders) >= 3:
            return ROUTES.get((folders[-2], folders[-1]), "unknown")
        return "unknown"

    def read_body(self):
        encoding = self.headers.get("Transfer-Encoding")
        if encoding is not None:
            if encoding.strip().lower() != "chunked":
                raise BadRequest(501, "Transfer-Encoding %r is not supported" % encoding)
            return self.read_chunked_body()
        length_text = self.headers.get("Content-Length")
        if length_text is None:
            return b""
        length_text = length_text.strip()
        if not length_text.isdigit():
            raise BadRequest(400, "bad Content-Length %r" % length_text)
        length = int(length_text)
        if length > MAX_REQUEST_BODY:
            raise BadRequest(413, "request body of %d bytes is larger than %d" % (length, MAX_REQUEST_BODY))
        return self.read_exact(length)

    def read_exact(self, length):
        data = bytearray()
        try:
            while len(data) < length:
                piece = self.rfile.read(min(length - len(data), 1 << 20))
                if not piece:
                    break
                data += piece
        except (OSError, ValueError) as error:
            raise ClientGone("connection lost while reading the body: %s" % error) from None
        if len(data) < length:
            raise ClientGone("client closed after %d of %d body bytes" % (len(data), length))
        return bytes(data)

    def read_chunked_body(self):
        data = bytearray()
        while True:
            try:
                line = self.rfile.readline(1024)
            except (OSError, ValueError) as error:
                raise ClientGone("connection lost while reading a chunk: %s" % error) from None
            if not line:
                raise ClientGone("client closed inside a chunked body")
            size_text = line.split(b";", 1)[0].strip()
            try:
                size = int(size_text, 16)
            except ValueError:
                raise BadRequest(400, "bad chunk size line") from None
            if size < 0 or len(data) + size > MAX_REQUEST_BODY:
                raise BadRequest(413, "chunked request body too large")
            if size == 0:
                while True:  # trailer lines up to the empty line
                    trailer = self.rfile.readline(8192)
                    if not trailer or trailer in (b"\r\n", b"\n"):
                        return bytes(data)
            data += self.read_exact(size)
            self.read_exact(2)  # the CRLF after the chunk data

    # --- replies ---------------------------------------------------------------------------------

    def send_plain(self, status, text, close=False, content_type="text/plain; charset=utf-8"):
        data = text.encode("utf-8")
        self.reply_started = True
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            if close:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)
        except OSError:
            self.close_connection = True

    def send_json(self, status, value):
        self.send_plain(status, json.dumps(value, ensure_ascii=False), content_type="application/json; charset=utf-8")

    def make_source(self, reply):
        origin = self.service.origin
        charset = reply.get("charset", WIRE_CHARSET)
        if "json" in reply:
            text = json.dumps(substitute_origin(reply["json"], origin), ensure_ascii=False)
            return BytesSource(text.encode(charset)), "application/json; charset=%s" % charset
        if "ids" in reply:
            ids = reply["ids"]
            pairs = list(ids.items()) if isinstance(ids, dict) else ids
            value = {"ret": 0, "value": [{"domain": d, "id": i} for d, i in pairs]}
            data = json.dumps(value, ensure_ascii=False).encode(charset)
            return BytesSource(data), "application/json; charset=%s" % charset
        if "body" in reply:
            return BytesSource(reply["body"].replace("{origin}", origin).encode(charset)), "text/html"
        if "body_base64" in reply:
            return BytesSource(base64.b64decode(reply["body_base64"])), "application/octet-stream"
        if "file" in reply:
            return FileSource(reply["file"]), "application/octet-stream"
        return PatternSource(reply.get("size", 0), reply.get("seed", 0)), "application/octet-stream"

    def send_configured(self, reply, record, parts):
        state = self.service.state
        if reply.get("delay") and self.service.stopping.wait(reply["delay"]):
            self.close_connection = True
            state.finish_record(record, status=None, outcome="service stopped")
            return
        if reply.get("drop"):
            self.close_connection = True
            state.finish_record(record, status=None, outcome="dropped")
            return
        extra_headers = {
            name: value.replace("{origin}", self.service.origin) for name, value in reply.get("headers", {}).items()
        }
        status = reply.get("status", 200)
        if reply.get("redirect"):
            status = reply.get("redirect_status", 302)
            query = [(k, v) for k, v in urllib.parse.parse_qsl(parts.query.decode("latin-1")) if k != "redirect"]
            query.append(("redirect", str(reply["redirect"] - 1)))
            location = self.service.origin + parts.path.decode("latin-1") + "?" + urllib.parse.urlencode(query)
            extra_headers["Location"] = location
            reply = dict(reply, body=MOVED_PAGE, charset="ascii")
            for key in ("size", "seed", "file", "json", "body_base64"):
                reply.pop(key, None)
        whole, content_type = self.make_source(reply)
        source = whole
        if record["kind"] == "download" and status == 200 and self.command in ("GET", "HEAD"):
            source, status, content_range = self.apply_range(whole, reply.get("range", "honour"))
            if content_range:
                extra_headers["Content-Range"] = content_range
        try:
            sent, outcome = self.stream(
                record, status, source, reply, reply.get("content_type", content_type), extra_headers
            )
        finally:
            if isinstance(whole, FileSource):
                whole.close()
        state.finish_record(record, status=status, bytes_sent=sent, body_size=source.size, outcome=outcome)

    def apply_range(self, source, mode):
        """The reply to the request's Range header: (body source, status, Content-Range or None)."""
        wanted = parse_range(self.headers.get("Range"), source.size)
        if wanted is None or mode == "ignore":
            return source, 200, None
        first, last = wanted
        if first >= source.size:
            return BytesSource(b""), 416, "bytes */%d" % source.size
        if mode == "wrong_start":
            first = first + 1 if first < last else max(first - 1, 0)
        claimed = "bytes %d-%d/%d" % (first, last, source.size)
        length = last - first + 1
        if mode == "short":
            length -= 1
        return SliceSource(source, first, length), 206, claimed

    def stream(self, record, status, source, reply, content_type, extra_headers):
        """Writes the status, headers and body with the configured framing and pace.
        Returns (body bytes written, outcome)."""
        old_client = self.request_version == "HTTP/1.0"
        chunked = reply.get("chunked", False) and not old_client
        with_length = reply.get("length", True) and not chunked
        truncate = reply.get("truncate")
        limit = source.size if truncate is None else min(truncate, source.size)
        stall = reply.get("stall")
        stalls = stall is not None and stall < limit
        if stalls:
            limit = stall
        close = truncate is not None and truncate < source.size or stalls
        close = close or (not chunked and not with_length) or old_client
        self.reply_started = True
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            if with_length:
                self.send_header("Content-Length", str(source.size))
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
            for name, value in extra_headers.items():
                self.send_header(name, value)
            if close:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            # The status is in the record before the body goes out, so a client that has read its reply
            # finds it there; the outcome follows when the body is done.
            self.service.state.note_reply(record, status=status)
            if self.command == "HEAD":
                return 0, "complete"
            sent = self.write_body(source, limit, chunked, reply.get("chunk", DEFAULT_CHUNK), reply.get("rate", 0))
            if sent is None:
                return None, "service stopped"
            if stalls:
                self.wfile.flush()
                return sent, self.wait_silently()
            if limit < source.size:
                return sent, "truncated"
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
            return sent, "complete"
        except (OSError, ValueError):
            self.close_connection = True
            return None, "client closed"

    def wait_silently(self):
        """Keeps the connection open without sending a byte until the client gives up, the service stops
        or the longest delay has passed; the outcome for the record."""
        deadline = time.monotonic() + MAX_DELAY_SECONDS
        while not self.service.stopping.is_set():
            left = deadline - time.monotonic()
            if left <= 0:
                return "stalled"
            try:
                readable, _, _ = select.select([self.connection], [], [], min(left, 0.2))
                if readable and not self.connection.recv(65536):
                    return "client closed"
            except (OSError, ValueError):
                return "client closed"
        return "service stopped"

    def write_body(self, source, limit, chunked, chunk, rate):
        # A rate limit sends small pieces (about twenty a second) so the pace is even.
        piece_size = chunk if not rate else max(1, min(chunk, rate // 20))
        started = time.monotonic()
        sent = 0
        while sent < limit:
            if self.service.stopping.is_set():
                self.close_connection = True
                return None
            n = min(piece_size, limit - sent)
            data = source.view(sent, n)
            if chunked:
                self.wfile.write(b"%x\r\n" % len(data))
                self.wfile.write(data)
                self.wfile.write(b"\r\n")
            else:
                self.wfile.write(data)
            sent += len(data)
            if rate:
                ahead = sent / rate - (time.monotonic() - started)
                if ahead > 0 and self.service.stopping.wait(ahead):
                    self.close_connection = True
                    return None
        return sent

    # --- control interface -----------------------------------------------------------------------

    def handle_control(self, action, raw_query):
        try:
            body = self.read_body()
        except BadRequest as error:
            self.send_json(error.status, {"ok": False, "error": str(error)})
            self.close_connection = True
            return
        except ClientGone:
            self.close_connection = True
            return
        query = dict(urllib.parse.parse_qsl(raw_query.decode("latin-1")))
        service = self.service
        if action == "requests" and self.command in ("GET", "HEAD"):
            try:
                since = int(query.get("since", "0"))
            except ValueError:
                self.send_json(400, {"ok": False, "error": "since must be a whole number"})
                return
            self.send_json(200, service.state.snapshot(query.get("kind"), since))
        elif action == "config" and self.command == "GET":
            self.send_json(200, service.state.config_snapshot())
        elif action == "config" and self.command == "POST":
            try:
                config = json.loads(body.decode("utf-8")) if body.strip() else {}
                service.state.apply_config(config)
            except (ValueError, ConfigError) as error:
                self.send_json(400, {"ok": False, "error": str(error)})
                return
            self.send_json(200, {"ok": True})
        elif action == "reset" and self.command == "POST":
            service.state.reset()
            self.send_json(200, {"ok": True})
        elif action == "info" and self.command in ("GET", "HEAD"):
            self.send_json(200, service.info())
        elif action == "shutdown" and self.command == "POST":
            self.send_json(200, {"ok": True})
            self.close_connection = True
            service.request_stop()
        else:
            self.send_json(404, {"ok": False, "error": "no control action %s %r" % (self.command, action)})


def substitute_origin(value, origin):
    if isinstance(value, str):
        return value.replace("{origin}", origin)
    if isinstance(value, list):
        return [substitute_origin(v, origin) for v in value]
    if isinstance(value, dict):
        return {k: substitute_origin(v, origin) for k, v in value.items()}
    return value


class LoopbackServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that vanishes mid-request is routine here; anything else is worth a line.
        error = sys.exc_info()[1]
        if not isinstance(error, (ConnectionError, socket.timeout)) and self.service.verbose:
            super().handle_error(request, client_address)


class LumoraService:
    """The service: start() binds 127.0.0.1 and serves on a thread; stop() ends it."""

    def __init__(self, port=0, latest_version=DEFAULT_LATEST_VERSION, record_file=None, verbose=False):
        self.state = ServiceState(latest_version, record_file)
        self.verbose = verbose
        self.stopping = threading.Event()
        self.server = LoopbackServer((LOOPBACK, port), ServiceHandler)
        self.server.service = self
        self.port = self.server.server_address[1]
        self.origin = "http://%s:%d" % (LOOPBACK, self.port)
        self.thread = None

    def info(self):
        return {
            "port": self.port,
            "origin": self.origin,
            "rest_api_base": self.origin + "/restapi/",
            "stats_api_base": self.origin + "/api/",
            "download_url": self.origin + "/download/LumoraSetup_%s.exe" % self.state.latest_version,
            "kinds": KINDS,
            "pattern": {"period": PATTERN_PERIOD, "multiplier": PATTERN_MULTIPLIER},
        }

    def start(self):
        self.thread = threading.Thread(target=self.server.serve_forever, name="lumora-service", daemon=True)
        self.thread.start()
        return self

    def request_stop(self):
        """Asks the service to stop; safe from a request thread or a signal handler."""
        self.stopping.set()

    def stop(self):
        self.stopping.set()
        if self.thread is not None:
            self.server.shutdown()
            self.thread.join()
            self.thread = None
        self.server.server_close()
        self.state.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


# ---------------------------------------------------------------------------------------------------
# Command line


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Local stand-in for the Lumora web service (127.0.0.1 only).")
    parser.add_argument("--port", type=int, default=0, help="port to listen on; 0 picks a free one (default)")
    parser.add_argument("--port-file", help="write the chosen port to this file once listening")
    parser.add_argument("--record-file", help="append every request as one JSON line to this file")
    parser.add_argument("--config", help="JSON file of initial replies, as POST /_control/config takes")
    parser.add_argument(
        "--preset", action="append", default=[], metavar="KIND=NAME", help="start with a preset reply for a kind"
    )
    parser.add_argument("--latest-version", default=DEFAULT_LATEST_VERSION, help="version the update check offers")
    parser.add_argument("--lifetime", type=float, help="stop by itself after this many seconds")
    parser.add_argument("--detach", action="store_true", help="run in the background once listening (POSIX)")
    parser.add_argument("--pid-file", help="write the process id to this file")
    parser.add_argument("--stop", action="store_true", help="stop the service on --port or --port-file, then exit")
    parser.add_argument("--verbose", action="store_true", help="log each request to standard error")
    args = parser.parse_args(argv)
    if not 0 <= args.port <= 65535:
        parser.error("--port must be 0..65535")
    return args


def initial_config(args):
    config = {}
    if args.config:
        with open(args.config, encoding="utf-8") as f:
            config.update(json.load(f))
    for item in args.preset:
        kind, sep, name = item.partition("=")
        if not sep:
            raise ConfigError("--preset wants KIND=NAME, got %r" % item)
        config[kind] = {"preset": name}
    return config


def write_atomically(path, text):
    temporary = "%s.%d.tmp" % (path, os.getpid())
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def stop_running(args):
    port = args.port
    if args.port_file:
        with open(args.port_file, encoding="utf-8") as f:
            port = int(f.read().strip())
    if not port:
        print("--stop needs --port or --port-file", file=sys.stderr)
        return 2
    address = "http://%s:%d%sshutdown" % (LOOPBACK, port, CONTROL_PREFIX)
    request = urllib.request.Request(address, data=b"", method="POST")
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            reply.read()
    except OSError as error:
        print("could not stop the service on port %d: %s" % (port, error), file=sys.stderr)
        return 1
    return 0


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    if args.stop:
        return stop_running(args)
    try:
        config = initial_config(args)
        service = LumoraService(args.port, args.latest_version, args.record_file, args.verbose)
        service.state.apply_config(config)
    except (OSError, ValueError) as error:
        print("lumora_service: %s" % error, file=sys.stderr)
        return 2

    lifetime = args.lifetime
    ready_pipe = None
    if args.detach:
        # The parent returns once the background service is serving, so a caller that waits for the
        # command (a test fixture, a script) can use the port at once. A detached service must end even
        # if nobody stops it, hence the default lifetime.
        lifetime = lifetime if lifetime is not None else 3600.0
        read_end, write_end = os.pipe()
        if os.fork() != 0:
            os.close(write_end)
            with os.fdopen(read_end, "rb") as ready:
                if ready.read() != b"ready":
                    print("lumora_service: the background service did not start", file=sys.stderr)
                    return 1
            print_addresses(service)
            return 0
        os.close(read_end)
        ready_pipe = write_end
        os.setsid()
        with open(os.devnull, "r+b") as null:
            for stream in (sys.stdin, sys.stdout, sys.stderr):
                os.dup2(null.fileno(), stream.fileno())

    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, lambda *_: service.request_stop())
    if args.pid_file:
        write_atomically(args.pid_file, "%d\n" % os.getpid())
    if args.port_file:
        write_atomically(args.port_file, "%d\n" % service.port)
    service.start()
    if ready_pipe is not None:
        os.write(ready_pipe, b"ready")
        os.close(ready_pipe)
    else:
        print_addresses(service)
    service.stopping.wait(lifetime)
    service.stop()
    return 0


def print_addresses(service):
    """The first line is what scripts read; the others are for people."""
    info = service.info()
    print("port: %d" % service.port)
    print("rest_api_base: %s" % info["rest_api_base"])
    print("stats_api_base: %s" % info["stats_api_base"])
    print("download_url: %s" % info["download_url"])
    sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
