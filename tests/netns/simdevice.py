#!/usr/bin/env python3
"""A simulated storage device for Lodestar's network tests.

It speaks the device protocol on UDP port 50127 from inside its own network
namespace and is written apart from the program's packet code, so that a
fault in the program's codec cannot hide behind a twin of itself.

One process answers as one device, or with --swarm K as K devices at once.
A Unix stream socket takes JSON-lines commands (one object a line, one
object answered a line) to change the device while a test runs:

  {"cmd": "ping"}
  {"cmd": "set", "values": {...}, "persona": n}   persona optional: all
  {"cmd": "get", "key": "applied.PASS", "persona": n}
  {"cmd": "state"}
  {"cmd": "received", "clear": false}
  {"cmd": "clear"}
  {"cmd": "wait_received", "count": n, "timeout_ms": t}
  {"cmd": "send", "hex": "0042..."}                broadcast raw bytes
  {"cmd": "flood", "count": n, "seconds": s, "status": 4, "header_mac": M,
   "fill": "none"|"text"|"list", "then_usual": false}
                               discovery answers of n made-up devices, sent
                               in the background over about s seconds; "fill"
                               fills each up to the packet size with one long
                               DEV_ID or a list of empty pkgInstalled entries;
                               with "then_usual" each device then answers
                               once more, as usual
  {"cmd": "flood_state"}       {"sent": k, "done": bool}: k devices answered
  {"cmd": "http_received", "clear": false}         HTTP requests on port 80
  {"cmd": "reset"}             settings as at start, records cleared
  {"cmd": "ftp_start", "kind": "pyftpdlib"|"vsftpd", "port": 21, "root": DIR,
   "user": U, "password": P, "upload_only_user": V, "fault_file": F,
   "log_file": L}
                               an FTP server on the device's address (below)
  {"cmd": "ftp_stop"}

Every answer is {"ok": true, ...} or {"ok": false, "error": "..."}.
"""

import argparse
import base64
import copy
import hashlib
import json
import os
import pwd
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

PORT = 50127
MAGIC = 0x42
BUFFER_SIZE = 4312

REQ_DISCOVER = 0x01
ANS_DISCOVER = 0x02
REQ_CONFIG = 0x03
ANS_CONFIG = 0x04
REQ_NETWORK = 0x05
ANS_NETWORK = 0x06
ANS_INIT = 0x08
ANS_PROGRESS = 0x09
REQ_AUTH = 0x41
ANS_AUTH = 0x42
REQ_WIZARD = 0x49
ANS_WIZARD = 0x4A
REQ_GETCONFIG = 0x91

# How a flood fills its answers up to the packet size: (field, filler).
FLOOD_FILLS = {"none": None, "text": (b"DEV_ID", b"x"), "list": (b"pkgInstalled", b";")}

# Request code: (shortest valid length, handler of Device).
REQUESTS = {
    REQ_DISCOVER: (20, "on_discover"),
    REQ_GETCONFIG: (18, "on_get_config"),
    REQ_CONFIG: (60, "on_config"),
    REQ_NETWORK: (56, "on_network"),
    REQ_AUTH: (18, "on_auth"),
    REQ_WIZARD: (56, "on_wizard"),
}

MAC_SETTINGS = ("mac1", "mac2", "nas_id", "header_mac")

ANSWER_CODES = {ANS_DISCOVER, ANS_CONFIG, ANS_NETWORK, ANS_INIT, ANS_PROGRESS,
                ANS_AUTH, ANS_WIZARD}

# Everything a test may change. Values are JSON types; addresses are dotted
# text and MACs are "aa:bb:cc:dd:ee:ff" text.
DEFAULTS = {
    "hostname": "simdev",
    "mac1": "02:4c:44:00:00:01",
    "mac2": "00:00:00:00:00:00",
    "nas_id": "02:4c:4e:00:00:01",
    "version": 2,
    "status": 1,
    "lan1_dhcp": 0,
    "ip1": "192.0.2.10",
    "mask1": "255.255.255.0",
    "gateway1": "192.0.2.1",
    "dns_from_dhcp": 0,
    "dns1": "192.0.2.1",
    "dns2": "0.0.0.0",
    "ip2": "0.0.0.0",
    "mask2": "0.0.0.0",
    "gateway2": "0.0.0.0",
    "dhcp2": 0,
    "device_num": 1,
    "web_gui_port": "80",
    "dual_port_mode": 0,
    "dev_id": "2.4.7",
    "mod_id": "Avocet23 v2",
    "url": "",
    "error": "",
    "revision": "1206",
    "customer": "",
    "pppoe_enable": 0,
    "pppoe_ip": "0.0.0.0",
    "pppoe_mask": "0.0.0.0",
    "pppoe_dns": "0.0.0.0",
    "pppoe_user": "",
    "pppoe_password": "",
    "hdd_exist": 1,
    "hd_amount": 1,
    # Sizes in kilobytes, as devices write them: 931.5 GB, 12.25 GB used.
    "total_vol_size": "976748544",
    "total_used_size": "12845056",
    "ftp_port": 21,
    "disk1_size": "976748544",
    "disk2_size": "0",
    "raid_type": "JBOD",
    "is_wireless": "N",
    "time_zone": "Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna",
    "pkg_installed": [],
    "bay_num": 1,
    "init_hdd": 0,
    # Which form the KEY text takes: "pkcs1" (RSAPublicKey) or "spki".
    "key_form": "pkcs1",
    # Shares and users for the login answer. A user's "shares" are entries
    # "name,perm"; without them an administrator gets every share read and
    # write, anyone else read only.
    "shares": ["public", "music", "photos"],
    "users": {"admin": {"password": "admin", "admin": True}},
    "guest": True,
    "login_errcode": None,
    # Network-settings answer: the tag in ERROR and the status (null: the
    # device's own status).
    "net_tag": "WizardNetworkSetting",
    "net_status": None,
    # Wizard: its answer code, progress reports as [percent, stage] pairs,
    # the pause between reports, and whether the answer follows them.
    "wizard_errcode": 0,
    "progress": [[10, 1], [25, 2], [40, 3], [55, 4], [70, 5], [85, 6], [100, 7]],
    "progress_interval_ms": 100,
    "wizard_answer_last": False,
    # Wizard: another device's MAC in the setup's answers and reports (null:
    # the device's own), and every setup request heard, in order, as its
    # "applied" record (fixed part under fixed_* keys).
    "wizard_mac": None,
    "wizard_requests": [],
    # Wizard: a login answer with this ERRCODE sent the moment a setup
    # request comes (null: none), as a late or another program's login.
    "login_during_setup": None,
    # Port 80: "serve" (listening), "refuse" (closed) or "drop" (connects
    # go unanswered, as behind a firewall that drops them), and the value
    # of the cookie "authtok" its answers set (empty: no cookie).
    "http": "serve",
    "web_token": "",
    # When set, a new address for port 1 (from a request or a "set") is also
    # given to the interface.
    "follow_address": False,
    # "broadcast" to 255.255.255.255 on the device's interface, or
    # "unicast" back to the sender.
    "answer_to": "broadcast",
    # Misbehaviour, applied to the answer codes in misbehave_codes (empty:
    # all of them).
    "silent": False,
    "truncate": None,
    "length_delta": 0,
    "bad_magic": False,
    "duplicate": False,
    "extra_keys": [],
    "header_mac": None,
    "misbehave_codes": [],
    "delay_ms": 0,
    # Record other devices' answers too, not only requests.
    "record_answers": False,
    # Pause between the answers of a swarm, in microseconds.
    "pace_us": 0,
    # Every answer sent this many times: a device flooding the program.
    "repeat": 1,
    # What the last settings requests carried, decrypted (filled by the
    # device, read by tests).
    "applied": {},
}


# ---------------------------------------------------------------- encoding

def mac_bytes(text):
    parts = text.split(":")
    if len(parts) != 6:
        raise ValueError("bad MAC text %r" % text)
    return bytes(int(p, 16) for p in parts)


def mac_text(raw):
    return ":".join("%02x" % b for b in raw)


def ip_bytes(text):
    try:
        return socket.inet_aton(text)
    except OSError:
        return b"\xff\xff\xff\xff"


def ip_text(raw):
    return socket.inet_ntoa(raw)


def decimal_address(text):
    """Address as the protocol's decimal form: bytes read little-endian."""
    return str(struct.unpack("<I", ip_bytes(text))[0])


def address_from_decimal(text):
    digits = ""
    for ch in text:
        if not ch.isdigit():
            break
        digits += ch
    value = int(digits) if digits else 0
    value = min(value, 0xFFFFFFFF)
    return ip_text(struct.pack("<I", value))


def mac_pair(text):
    raw = mac_bytes(text)
    return "%d@%d" % (int.from_bytes(raw[:3], "big"), int.from_bytes(raw[3:], "big"))


def host_field(name):
    raw = name.encode("utf-8")[:16]
    return raw + b"\0" * (16 - len(raw))


def host_from_field(raw):
    return raw.split(b"\0", 1)[0].decode("utf-8", "replace")


def number(text):
    digits = ""
    for i, ch in enumerate(text.strip()):
        if ch.isdigit() or (i == 0 and ch in "+-"):
            digits += ch
        else:
            break
    try:
        return int(digits)
    except ValueError:
        return 0


def flag(value):
    return "1" if value else "0"


def semicolon_list(entries):
    return "".join("%s;" % e for e in entries)


def parse_text(raw):
    """Text part into (key, value) pairs, as devices and the program read it."""
    raw = raw.split(b"\0", 1)[0]
    pairs = []
    for field in raw.split(b"\t"):
        if not field:
            continue
        text = field.decode("utf-8", "replace")
        key, sep, value = text.partition(":")
        pairs.append((key, value if sep else text))
    return pairs


def build_text(fields):
    return "\t".join("%s:%s" % (k, v) for k, v in fields).encode("utf-8")


# ---------------------------------------------------------------- RSA

class DeviceKey:
    """The device's RSA key pair, made and used through the openssl tool."""

    def __init__(self, directory, bits):
        self.path = os.path.join(directory, "key.pem")
        self._openssl("genpkey", "-algorithm", "RSA", "-pkeyopt",
                      "rsa_keygen_bits:%d" % bits, "-out", self.path)
        os.chmod(self.path, 0o600)
        spki = self._openssl("pkey", "-in", self.path, "-pubout", "-outform", "DER")
        pkcs1 = self._openssl("rsa", "-in", self.path, "-RSAPublicKey_out",
                              "-outform", "DER")
        self.forms = {"spki": base64.b64encode(spki).decode(),
                      "pkcs1": base64.b64encode(pkcs1).decode()}

    @staticmethod
    def _openssl(*args, data=None):
        result = subprocess.run(["openssl"] + list(args), input=data,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                check=False)
        if result.returncode != 0:
            raise RuntimeError("openssl %s: %s" % (args[0], result.stderr.decode(errors="replace")))
        return result.stdout

    def decrypt(self, b64text):
        """Base64 of an OAEP ciphertext to the plain bytes, or None."""
        try:
            cipher = base64.b64decode(b64text.encode(), validate=False)
            return self._openssl("pkeyutl", "-decrypt", "-inkey", self.path,
                                 "-pkeyopt", "rsa_padding_mode:oaep", data=cipher)
        except (ValueError, RuntimeError):
            return None


# ---------------------------------------------------------------- device

class Persona:
    """One device's settings and the answers built from them."""

    def __init__(self, settings, key):
        self.s = settings
        self.key = key

    # -- fixed parts

    def discovery_fixed(self):
        s = self.s
        return (mac_bytes(s["mac1"]) + bytes([s["status"] & 0xFF, s["lan1_dhcp"] & 0xFF])
                + host_field(s["hostname"]) + ip_bytes(s["ip1"]) + ip_bytes(s["mask1"])
                + ip_bytes(s["gateway1"]) + bytes([s["dns_from_dhcp"] & 0xFF])
                + ip_bytes(s["dns1"]) + ip_bytes(s["dns2"]))

    def answer_fixed(self, status=None):
        s = self.s
        status = s["status"] if status is None else status
        return (mac_bytes(s["mac1"]) + bytes([status & 0xFF, s["lan1_dhcp"] & 0xFF])
                + host_field(s["hostname"]) + ip_bytes(s["ip1"]) + ip_bytes(s["mask1"])
                + ip_bytes(s["gateway1"]) + ip_bytes(s["dns1"]) + ip_bytes(s["dns2"]))

    # -- text parts

    def url(self):
        return self.s["url"] or "http://%s" % self.s["ip1"]

    def key_text(self):
        return self.key.forms.get(self.s["key_form"], self.key.forms["pkcs1"])

    def second_port_fields(self):
        s = self.s
        return [("IP_2", decimal_address(s["ip2"])), ("MAC_2", mac_pair(s["mac2"])),
                ("DHCP_2", flag(s["dhcp2"])), ("Mask_2", decimal_address(s["mask2"])),
                ("Gateway_2", decimal_address(s["gateway2"])),
                ("DeviceNum", str(s["device_num"])), ("WebGUIPort", s["web_gui_port"]),
                ("DualPortMode", str(s["dual_port_mode"]))]

    def pppoe_fields(self):
        s = self.s
        return [("PPPoE_Enable", flag(s["pppoe_enable"])),
                ("PPPoE_IP", decimal_address(s["pppoe_ip"])),
                ("PPPoE_MASK", decimal_address(s["pppoe_mask"])),
                ("PPPoE_DNS", decimal_address(s["pppoe_dns"])),
                ("PPPoE_UserID", s["pppoe_user"]), ("PPPoE_PassWd", s["pppoe_password"])]

    def identity_fields(self):
        s = self.s
        fields = [("DEV_ID", s["dev_id"]), ("MOD_ID", s["mod_id"]), ("URL", self.url()),
                  ("KEY", self.key_text()), ("ERROR", s["error"])]
        return fields

    def nas_id_fields(self):
        if self.s["version"] == 1:
            return []
        return [("NAS_ID", mac_pair(self.s["nas_id"]))]

    def discovery_text(self):
        s = self.s
        return (self.identity_fields() + self.second_port_fields() + self.pppoe_fields()
                + [("HDD_Exist", flag(s["hdd_exist"]))] + self.nas_id_fields()
                + [("hdAmount", str(s["hd_amount"])), ("totalVolSize", s["total_vol_size"]),
                   ("totalUsedSize", s["total_used_size"]), ("ftpPort", str(s["ftp_port"])),
                   ("disk1Size", s["disk1_size"]), ("disk2Size", s["disk2_size"]),
                   ("raidType", s["raid_type"]), ("revision", s["revision"]),
                   ("isWireless", s["is_wireless"]), ("PACKET_VER", str(s["version"])),
                   ("TimeZone", s["time_zone"]), ("pkgInstalled", semicolon_list(s["pkg_installed"])),
                   ("customer", s["customer"]), ("bayNum", str(s["bay_num"]))])

    def config_text(self):
        s = self.s
        return (self.identity_fields() + self.second_port_fields()
                + [("DDNS", flag(s["dns_from_dhcp"]))] + self.pppoe_fields()
                + [("isWireless", s["is_wireless"])] + self.nas_id_fields()
                + [("revision", s["revision"]), ("TimeZone", s["time_zone"])])

    def network_text(self, tag):
        s = self.s
        return [("DEV_ID", s["dev_id"]), ("MOD_ID", s["mod_id"]), ("URL", self.url()),
                ("ERROR", tag), ("revision", s["revision"]), ("InitHDD", flag(s["init_hdd"])),
                ("DDNS", flag(s["dns_from_dhcp"]))]

    def wizard_text(self):
        s = self.s
        applied = s["applied"]
        return (self.identity_fields() + self.second_port_fields()
                + [("DDNS", flag(s["dns_from_dhcp"]))] + self.pppoe_fields()
                + self.nas_id_fields()
                + [(k, applied.get(k, "")) for k in ("DEVNODE", "DISK", "INTERFACE", "FSTYPE", "RAIDTYPE")]
                + [("ShareList", semicolon_list(self.user_shares("admin"))),
                   ("ERR_CODE", str(s["wizard_errcode"]))])

    def progress_text(self):
        s = self.s
        return [("DEV_ID", s["dev_id"]), ("MOD_ID", s["mod_id"]), ("URL", self.url()),
                ("ERROR", s["error"])]

    # -- login

    def user_shares(self, name):
        user = self.s["users"].get(name)
        if user is not None and "shares" in user:
            return list(user["shares"])
        perm = "rw" if user is not None and user.get("admin") else "r"
        return ["%s,%s" % (share, perm) for share in self.s["shares"]]

    def login_fields(self, text):
        s = self.s
        values = dict(text)
        name = values.get("USERNAME", "")
        password = values.get("PASSWORD", "")
        user = s["users"].get(name)
        if name == "" and password == "" and s["guest"]:
            code, message, admin = 0, "OK", False
        elif user is None:
            code, message, admin = 1, "No such user", False
        elif user.get("password", "") != password:
            code, message, admin = 2, "Incorrect password", False
        else:
            code, message, admin = 0, "OK", bool(user.get("admin"))
        if s["login_errcode"] is not None:
            code = s["login_errcode"]
        fields = [("ERRCODE", str(code)), ("ERRSTR", message)]
        if code == 0 and number(values.get("SHARE_REQ", "0")):
            fields.append(("SHARELIST", semicolon_list(self.user_shares(name))))
        fields.append(("ISADMIN", "Yes" if admin and code == 0 else "No"))
        return fields

    # -- applying requests

    def apply_network(self, body):
        """Network part shared by codes 0x05 and 0x49 (offset 18 onwards)."""
        s = self.s
        s["lan1_dhcp"] = body[0]
        s["hostname"] = host_from_field(body[1:17])
        s["ip1"] = ip_text(body[17:21])
        s["mask1"] = ip_text(body[21:25])
        s["gateway1"] = ip_text(body[25:29])
        s["dns_from_dhcp"] = body[29]
        s["dns1"] = ip_text(body[30:34])
        s["dns2"] = ip_text(body[34:38])

    def decrypt_into(self, applied, name, value):
        applied[name + "_cipher"] = value
        plain = self.key.decrypt(value)
        if plain is None:
            applied[name + "_ok"] = False
            return
        applied[name + "_ok"] = True
        applied[name + "_nul"] = plain.endswith(b"\0")
        applied[name] = plain.rstrip(b"\0").decode("utf-8", "replace")


class Recorder:
    """Datagrams the device heard, without its own answers and, unless asked
    for, without other devices' answers."""

    def __init__(self):
        self.lock = threading.Condition()
        self.items = []
        self.sent = []

    def note_sent(self, data):
        with self.lock:
            self.sent.append(hashlib.sha1(data).digest())
            del self.sent[:-256]

    def add(self, data, source, everything):
        with self.lock:
            if hashlib.sha1(data).digest() in self.sent:
                return
            if (not everything and len(data) >= 4 and data[0:2] == b"\x00\x42"
                    and data[3] in ANSWER_CODES):
                return
            self.items.append((data, source))
            self.lock.notify_all()

    def take(self, clear):
        with self.lock:
            items = list(self.items)
            if clear:
                self.items.clear()
            return items

    def wait(self, count, timeout):
        deadline = time.monotonic() + timeout
        with self.lock:
            while len(self.items) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.lock.wait(left)
            return True


class WebPort:
    """TCP port 80: listening (connects succeed), closed (refused) or
    dropping (connects time out).

    While listening it answers every HTTP request with 200 and, when a
    token is set, the cookie "authtok"; it keeps the requests it got."""

    def __init__(self):
        self.server = None
        self.lock = threading.Lock()
        self.token = ""
        self.requests = []
        self.dropping = False

    def set_mode(self, mode, token):
        with self.lock:
            self.token = token
            if mode == "serve" and self.server is None:
                server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                server.bind(("0.0.0.0", 80))
                server.listen(64)
                self.server = server
                threading.Thread(target=self._accept, args=(server,), daemon=True).start()
            elif mode != "serve" and self.server is not None:
                try:
                    self.server.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                self.server.close()
                self.server = None
            self.drop_replies(mode == "drop")

    def drop_replies(self, drop):
        """The port's replies, a reset included, are routed into a black hole
        of the device's namespace, so a connect hears nothing back."""
        if drop == self.dropping:
            return
        subprocess.run(["ip", "rule", "add" if drop else "del", "ipproto", "tcp", "sport", "80",
                        "blackhole"], check=True, stdout=subprocess.DEVNULL)
        self.dropping = drop

    def take(self, clear):
        with self.lock:
            requests = list(self.requests)
            if clear:
                self.requests.clear()
            return requests

    def _accept(self, server):
        while True:
            try:
                conn, _ = server.accept()
            except OSError:
                return
            threading.Thread(target=self._answer, args=(conn,), daemon=True).start()

    def _answer(self, conn):
        with conn:
            conn.settimeout(2.0)
            try:
                request = read_http_request(conn)
                if request is None:
                    return
                with self.lock:
                    self.requests.append(request.decode("utf-8", "replace"))
                    token = self.token
                cookie = b"Set-Cookie: authtok=%s; path=/\r\n" % token.encode() if token else b""
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n" + cookie
                             + b"Content-Length: 0\r\nConnection: close\r\n\r\n")
            except OSError:
                pass


def read_http_request(conn, limit=65536):
    """Head and body (by Content-Length) of one request, or None."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk or len(data) > limit:
            return None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = min(number(value.decode("latin-1")), limit)
    while len(body) < length:
        chunk = conn.recv(4096)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


FTPSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ftpserver.py")
FTP_READY_TIMEOUT = 10.0

# vsftpd serves anonymous logins only here (no system account is made for a
# test): the root must not be writable by its ftp account, so uploads go to
# the share folder "public" below it. The protocol log goes to the test's
# log file.
VSFTPD_CONFIG = """listen=YES
listen_address={address}
listen_port={port}
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_root={root}
pasv_enable=YES
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
syslog_enable=NO
xferlog_enable=YES
xferlog_std_format=NO
log_ftp_protocol=YES
vsftpd_log_file={log}
secure_chroot_dir={empty}
"""


class FtpServer:
    """One FTP server process at a time, in this device's namespace and on
    its address, with a root folder and a configuration of the test's own.
    The harness ends it with every other process of the namespace (a
    parent-death signal would fire when the control thread that started it
    ends)."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.process = None

    def start(self, address, request):
        self.stop()
        kind = request.get("kind", "pyftpdlib")
        port = int(request.get("port", 21))
        root = str(request["root"])
        log = str(request.get("log_file", "")) or os.devnull
        if kind == "pyftpdlib":
            command = [sys.executable, FTPSERVER, "--address", address, "--port", str(port),
                       "--root", root, "--user", str(request.get("user", "")),
                       "--password", str(request.get("password", "")),
                       "--upload-only-user", str(request.get("upload_only_user", "")),
                       "--fault-file", str(request.get("fault_file", "")),
                       "--log-file", str(request.get("log_file", ""))]
        elif kind == "vsftpd":
            command = ["vsftpd", self.vsftpd_config(address, port, root, log)]
        else:
            raise ValueError("unknown FTP server kind %r" % kind)
        output = open(os.path.join(self.workdir, "ftp-%s.out" % kind), "w")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=output)
        output.close()
        self.wait_listening(address, port)

    def vsftpd_config(self, address, port, root, log):
        os.chmod(root, 0o755)
        os.chown(root, 0, 0)
        share = os.path.join(root, "public")
        os.makedirs(share, exist_ok=True)
        ftp_account = pwd.getpwnam("ftp")
        for folder, _, files in os.walk(share):
            os.chown(folder, ftp_account.pw_uid, ftp_account.pw_gid)
            for name in files:
                os.chown(os.path.join(folder, name), ftp_account.pw_uid, ftp_account.pw_gid)
        # vsftpd's own empty folder, made here: /run loses the package's one
        # on a machine started without its boot-time setup.
        empty = os.path.join(self.workdir, "vsftpd-empty")
        os.makedirs(empty, mode=0o755, exist_ok=True)
        path = os.path.join(self.workdir, "vsftpd.conf")
        with open(path, "w") as out:
            out.write(VSFTPD_CONFIG.format(address=address, port=port, root=root, log=log, empty=empty))
        return path

    def wait_listening(self, address, port):
        deadline = time.monotonic() + FTP_READY_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("FTP server ended at start (code %s)" % self.process.returncode)
            try:
                with socket.create_connection((address, port), timeout=0.5):
                    return
            except OSError:
                time.sleep(0.02)
        raise RuntimeError("FTP server did not listen in time")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


class Device:
    def __init__(self, args):
        self.iface = args.iface
        self.lock = threading.RLock()
        self.workdir = tempfile.mkdtemp(prefix="simdevice-", dir=os.path.dirname(args.control) or None)
        self.key = DeviceKey(self.workdir, args.key_bits)
        base = copy.deepcopy(DEFAULTS)
        if args.config:
            base.update(checked_settings(json.loads(args.config)))
        self.initial = [self.swarm_settings(base, n) for n in range(args.swarm)]
        self.personas = [Persona(copy.deepcopy(s), self.key) for s in self.initial]
        self.recorder = Recorder()
        self.web = WebPort()
        self.web.set_mode(base["http"], base["web_token"])
        self.ftp = FtpServer(self.workdir)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, self.iface.encode())
        self.sock.bind(("0.0.0.0", PORT))
        self.send_lock = threading.Lock()
        self.flood_thread = threading.Thread()
        self.flood_sent = 0
        # The harness gives the interface the first persona's address.
        self.iface_address = (self.initial[0]["ip1"], self.initial[0]["mask1"])

    @staticmethod
    def swarm_settings(base, n):
        settings = copy.deepcopy(base)
        if n == 0:
            return settings
        # Persona n differs in its MACs, identifier, name and address.
        for field in ("mac1", "mac2", "nas_id"):
            raw = bytearray(mac_bytes(settings[field]))
            if field == "mac2" and raw == bytearray(6):
                continue
            value = (int.from_bytes(raw[4:6], "big") + n) & 0xFFFF
            raw[4:6] = value.to_bytes(2, "big")
            settings[field] = mac_text(bytes(raw))
        settings["hostname"] = ("%s-%d" % (settings["hostname"][:10], n))[:15]
        settings["ip1"] = swarm_address(settings["ip1"], settings["mask1"], n)
        return settings

    # -- a flood of made-up devices

    def start_flood(self, request):
        if self.flood_thread.is_alive():
            return {"ok": False, "error": "a flood is under way"}
        count = int(request["count"])
        seconds = float(request.get("seconds", 0))
        header_mac = mac_bytes(request["header_mac"])
        fill = request.get("fill", "none")
        if fill not in FLOOD_FILLS:
            return {"ok": False, "error": "unknown fill %r" % fill}
        then_usual = bool(request.get("then_usual", False))
        with self.lock:
            base = copy.deepcopy(self.personas[0].s)
        base["status"] = int(request.get("status", 4))
        self.flood_sent = 0
        self.flood_thread = threading.Thread(
            target=self.flood, args=(base, count, seconds, header_mac, FLOOD_FILLS[fill], then_usual),
            daemon=True)
        self.flood_thread.start()
        return {"ok": True}

    def flood(self, base, count, seconds, header_mac, fill, then_usual):
        """Made-up devices after the swarm's own, each answering once (or,
        with then_usual, once filled and once as usual), at addresses of the
        segment that no host holds (never the first persona's, whose web port
        listens)."""
        start = time.monotonic()
        n = len(self.personas)
        for i in range(count):
            while swarm_address(base["ip1"], base["mask1"], n) == base["ip1"]:
                n += 1
            persona = Persona(self.swarm_settings(base, n), self.key)
            n += 1
            usual = persona.discovery_fixed() + build_text(persona.discovery_text())
            bodies = [usual]
            if fill:
                field, char = fill
                filled = usual + b"\t" + field + b":"
                bodies = [filled + char * (BUFFER_SIZE - 12 - len(filled))]
                if then_usual:
                    bodies.append(usual)
            for body in bodies:
                self.send_raw(struct.pack(">HBB", MAGIC, persona.s["version"] & 0xFF, ANS_DISCOVER) + header_mac
                              + struct.pack(">H", 12 + len(body)) + body)
            self.flood_sent = i + 1
            late = start + seconds * (i + 1) / count - time.monotonic()
            if late > 0:
                time.sleep(late)

    # -- sending

    def destination(self, source):
        with self.lock:
            mode = self.personas[0].s["answer_to"]
        if mode == "unicast" and source is not None:
            return source
        return ("255.255.255.255", PORT)

    def send_raw(self, data, source=None):
        self.recorder.note_sent(data)
        with self.send_lock:
            try:
                self.sock.sendto(data, self.destination(source))
            except OSError as err:
                print("simdevice: send failed: %s" % err, file=sys.stderr)

    def answer(self, persona, code, header_mac, body, source):
        s = persona.s
        misbehave = not s["misbehave_codes"] or code in s["misbehave_codes"]
        if misbehave and s["silent"]:
            return
        if misbehave and s["extra_keys"]:
            extra = "\t".join(s["extra_keys"]).encode("utf-8")
            body = body + (b"\t" if body and not body.endswith(b"\t") else b"") + extra
        if misbehave and s["header_mac"]:
            header_mac = mac_bytes(s["header_mac"])
        total = 12 + len(body)
        length = total + (s["length_delta"] if misbehave else 0)
        magic = 0x43 if misbehave and s["bad_magic"] else MAGIC
        data = (struct.pack(">HBB", magic, s["version"] & 0xFF, code) + header_mac
                + struct.pack(">H", max(0, min(length, 0xFFFF))) + body)
        if misbehave and s["truncate"] is not None:
            data = data[:s["truncate"]]
        if misbehave and s["delay_ms"]:
            time.sleep(s["delay_ms"] / 1000.0)
        for _ in range(max(1, s["repeat"])):
            self.send_raw(data, source)
        if misbehave and s["duplicate"]:
            self.send_raw(data, source)
        if s["pace_us"]:
            time.sleep(s["pace_us"] / 1e6)

    # -- receiving

    def serve_udp(self):
        while True:
            data, source = self.sock.recvfrom(65535)
            self.recorder.add(data, source, self.personas[0].s["record_answers"])
            try:
                self.handle(data, source)
            except Exception as err:  # a malformed request must not end the device
                print("simdevice: request dropped: %r" % (err,), file=sys.stderr)

    def handle(self, data, source):
        if len(data) < 12 or data[0:2] != b"\x00\x42":
            return
        code = data[3]
        header_mac = data[4:10]
        length = struct.unpack(">H", data[10:12])[0]
        if length < 12 or length > len(data):
            return
        data = data[:length]
        if code not in REQUESTS or len(data) < REQUESTS[code][0]:
            return
        handler = getattr(self, REQUESTS[code][1])
        with self.lock:
            if code == REQ_DISCOVER:
                targets = list(self.personas)
            else:
                target = mac_text(data[12:18])
                targets = [p for p in self.personas if p.s["mac1"] == target]
        for persona in targets:
            handler(persona, header_mac, data, source)

    def on_discover(self, persona, header_mac, data, source):
        with self.lock:
            body = persona.discovery_fixed() + build_text(persona.discovery_text())
        self.answer(persona, ANS_DISCOVER, header_mac, body, source)

    def config_answer(self, persona, header_mac, source):
        with self.lock:
            body = persona.answer_fixed() + build_text(persona.config_text())
        self.answer(persona, ANS_CONFIG, header_mac, body, source)

    def on_get_config(self, persona, header_mac, data, source):
        # A device answers the settings query with a fresh discovery answer;
        # the program takes configuration answers only after a full-settings
        # request.
        self.on_discover(persona, header_mac, data, source)

    def on_config(self, persona, header_mac, data, source):
        text = parse_text(data[60:])
        with self.lock:
            s = persona.s
            applied = {"code": REQ_CONFIG, "current_ip1": ip_text(data[18:22])}
            s["lan1_dhcp"] = data[22]
            s["hostname"] = host_from_field(data[23:39])
            old_ip = s["ip1"]
            s["ip1"] = ip_text(data[39:43])
            s["mask1"] = ip_text(data[43:47])
            s["gateway1"] = ip_text(data[47:51])
            s["dns_from_dhcp"] = data[51]
            s["dns1"] = ip_text(data[52:56])
            s["dns2"] = ip_text(data[56:60])
            for key, value in text:
                applied[key] = value
            self.apply_second_port(s, applied)
            if "PPPoE_Enable" in applied:
                s["pppoe_enable"] = number(applied["PPPoE_Enable"]) != 0
                s["pppoe_user"] = applied.get("PPPoE_ID", "")
            for name in ("PASS", "PPPoE_PW"):
                if name in applied:
                    persona.decrypt_into(applied, name, applied[name])
            if applied.get("PPPoE_PW_ok"):
                s["pppoe_password"] = applied["PPPoE_PW"]
            if applied.get("TZCITY"):
                s["time_zone"] = applied["TZCITY"]
            s["applied"] = applied
            self.follow_address(s, old_ip)
        self.config_answer(persona, header_mac, source)

    @staticmethod
    def apply_second_port(s, applied):
        if "IP_2" in applied:
            s["ip2"] = address_from_decimal(applied["IP_2"])
        if "Mask_2" in applied:
            s["mask2"] = address_from_decimal(applied["Mask_2"])
        if "Gateway_2" in applied:
            s["gateway2"] = address_from_decimal(applied["Gateway_2"])
        if "DHCP_2" in applied:
            s["dhcp2"] = 1 if number(applied["DHCP_2"]) else 0
        if "WebGUIPort" in applied:
            s["web_gui_port"] = applied["WebGUIPort"]
        if "DualPortMode" in applied:
            s["dual_port_mode"] = number(applied["DualPortMode"]) & 0xFF

    @staticmethod
    def take_network_request(persona, code, data):
        """Applies the network fixed part of a 0x05 or 0x49 request and
        returns its text fields (with the code) and the address before."""
        old_ip = persona.s["ip1"]
        persona.apply_network(data[18:56])
        applied = {"code": code}
        applied.update(parse_text(data[56:]))
        return applied, old_ip

    def on_network(self, persona, header_mac, data, source):
        with self.lock:
            s = persona.s
            applied, old_ip = self.take_network_request(persona, REQ_NETWORK, data)
            s["pppoe_enable"] = number(applied.get("PPPoE_Enable", "0")) != 0
            if s["pppoe_enable"]:
                s["pppoe_user"] = applied.get("PPPoE_ID", "")
            if "PPPoE_PW" in applied:
                persona.decrypt_into(applied, "PPPoE_PW", applied["PPPoE_PW"])
                if applied["PPPoE_PW_ok"]:
                    s["pppoe_password"] = applied["PPPoE_PW"]
            if "DDNS" in applied:
                s["dns_from_dhcp"] = 1 if number(applied["DDNS"]) else 0
            s["applied"] = applied
            status = s["net_status"]
            body = (persona.answer_fixed(status) + build_text(persona.network_text(s["net_tag"])))
            self.follow_address(s, old_ip)
        self.answer(persona, ANS_NETWORK, header_mac, body, source)

    def on_auth(self, persona, header_mac, data, source):
        text = parse_text(data[18:])
        with self.lock:
            persona.s["applied"] = dict([("code", REQ_AUTH)] + text)
            body = build_text(persona.login_fields(text))
        self.answer(persona, ANS_AUTH, header_mac, body, source)

    def on_wizard(self, persona, header_mac, data, source):
        with self.lock:
            s = persona.s
            applied, old_ip = self.take_network_request(persona, REQ_WIZARD, data)
            if applied.get("ADMIN_PW"):
                s["users"].setdefault("admin", {"admin": True})["password"] = applied["ADMIN_PW"]
            if applied.get("TZCITY"):
                s["time_zone"] = applied["TZCITY"]
            if applied.get("RAIDTYPE"):
                s["raid_type"] = applied["RAIDTYPE"]
            self.record_wizard_request(s, applied, data)
            body = self.wizard_mac(s, persona.answer_fixed() + build_text(persona.wizard_text()))
            self.finish_initialization(s)
            reports = [list(r) for r in s["progress"]]
            interval = s["progress_interval_ms"] / 1000.0
            answer_last = s["wizard_answer_last"]
            login_code = s["login_during_setup"]
            self.follow_address(s, old_ip)
        if login_code is not None:
            login = [("ERRCODE", str(login_code)), ("SHARELIST", "public,rw;"), ("ISADMIN", "Yes")]
            self.answer(persona, ANS_AUTH, header_mac, build_text(login), source)
        threading.Thread(target=self.run_wizard, daemon=True,
                         args=(persona, header_mac, body, reports, interval, answer_last, source)).start()

    def run_wizard(self, persona, header_mac, body, reports, interval, answer_last, source):
        if not answer_last:
            self.answer(persona, ANS_WIZARD, header_mac, body, source)
        for percent, stage in reports:
            time.sleep(interval)
            with self.lock:
                report = self.wizard_mac(persona.s, mac_bytes(persona.s["mac1"])
                                         + bytes([persona.s["status"] & 0xFF, percent & 0xFF, stage & 0xFF])
                                         + build_text(persona.progress_text()))
            self.answer(persona, ANS_PROGRESS, header_mac, report, source)
        if answer_last:
            time.sleep(interval)
            self.answer(persona, ANS_WIZARD, header_mac, body, source)

    @staticmethod
    def record_wizard_request(s, applied, data):
        """Keeps the setup request's fixed part beside its text fields, and
        every setup request in order."""
        body = data[18:56]
        applied.update({"fixed_dhcp": body[0], "fixed_hostname": host_from_field(body[1:17]),
                        "fixed_ip1": ip_text(body[17:21]), "fixed_mask1": ip_text(body[21:25]),
                        "fixed_gateway1": ip_text(body[25:29]), "fixed_dns_from_dhcp": body[29],
                        "fixed_dns1": ip_text(body[30:34]), "fixed_dns2": ip_text(body[34:38]),
                        "text": data[56:].decode("utf-8", "replace")})
        s["applied"] = applied
        s["wizard_requests"].append(copy.deepcopy(applied))

    @staticmethod
    def wizard_mac(s, body):
        """A setup answer or report as another device would send it, when
        a test asks for one."""
        return mac_bytes(s["wizard_mac"]) + body[6:] if s["wizard_mac"] else body

    @staticmethod
    def finish_initialization(s):
        """An uninitialized device that takes its setup is ready for use."""
        if s["wizard_errcode"] == 0 and s["status"] == 5:
            s["status"] = 1

    def follow_address(self, s, old_ip):
        if s["follow_address"] and s["ip1"] != old_ip:
            self.set_interface_address(s["ip1"], s["mask1"])

    def set_interface_address(self, ip, mask):
        if self.iface_address == (ip, mask):
            return
        prefix = bin(struct.unpack(">I", ip_bytes(mask))[0]).count("1")
        subprocess.run(["ip", "addr", "flush", "dev", self.iface], check=False)
        subprocess.run(["ip", "addr", "add", "%s/%d" % (ip, prefix), "broadcast", "+",
                        "dev", self.iface], check=False)
        self.iface_address = (ip, mask)

    # -- control

    def control(self, request):
        cmd = request.get("cmd")
        if cmd == "ping":
            return {"ok": True}
        if cmd == "set":
            return self.control_set(request)
        if cmd == "get":
            return self.control_get(request)
        if cmd == "state":
            with self.lock:
                return {"ok": True, "state": [copy.deepcopy(p.s) for p in self.personas],
                        "keys": self.key.forms}
        if cmd in ("received", "clear"):
            items = self.recorder.take(clear=(cmd == "clear" or request.get("clear", False)))
            if cmd == "clear":
                return {"ok": True}
            return {"ok": True, "datagrams": [d.hex() for d, _ in items],
                    "sources": ["%s:%d" % src for _, src in items]}
        if cmd == "http_received":
            return {"ok": True, "requests": self.web.take(clear=request.get("clear", False))}
        if cmd == "wait_received":
            done = self.recorder.wait(int(request.get("count", 1)),
                                      float(request.get("timeout_ms", 1000)) / 1000.0)
            return {"ok": done, "error": "" if done else "timeout"}
        if cmd == "reset":
            with self.lock:
                for persona, settings in zip(self.personas, self.initial):
                    persona.s = copy.deepcopy(settings)
                self.web.set_mode(self.personas[0].s["http"], self.personas[0].s["web_token"])
                self.web.take(clear=True)
                self.set_interface_address(self.initial[0]["ip1"], self.initial[0]["mask1"])
            self.recorder.take(clear=True)
            return {"ok": True}
        if cmd == "send":
            self.send_raw(bytes.fromhex(request["hex"]))
            return {"ok": True}
        if cmd == "flood":
            return self.start_flood(request)
        if cmd == "flood_state":
            return {"ok": True, "sent": self.flood_sent, "done": not self.flood_thread.is_alive()}
        if cmd == "ftp_start":
            with self.lock:
                address = self.personas[0].s["ip1"]
            self.ftp.start(address, request)
            return {"ok": True, "address": address}
        if cmd == "ftp_stop":
            self.ftp.stop()
            return {"ok": True}
        return {"ok": False, "error": "unknown command %r" % cmd}

    def chosen(self, request):
        if "persona" in request and request["persona"] is not None:
            return [self.personas[int(request["persona"])]]
        return list(self.personas)

    def control_set(self, request):
        values = checked_settings(request.get("values", {}))
        with self.lock:
            for persona in self.chosen(request):
                for key, value in values.items():
                    persona.s[key] = copy.deepcopy(value)
            first = self.personas[0].s
            if "http" in values or "web_token" in values:
                self.web.set_mode(first["http"], first["web_token"])
            if first["follow_address"]:
                self.set_interface_address(first["ip1"], first["mask1"])
        return {"ok": True}

    def control_get(self, request):
        path = str(request.get("key", "")).split(".")
        with self.lock:
            persona = self.chosen(request)[0]
            if path[0] == "key":
                return {"ok": True, "value": persona.key_text()}
            value = persona.s
            for part in path:
                if not isinstance(value, dict) or part not in value:
                    return {"ok": False, "error": "no such setting"}
                value = value[part]
            return {"ok": True, "value": copy.deepcopy(value)}

    def serve_control(self, path):
        if os.path.exists(path):
            os.unlink(path)
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        server.listen(16)
        while True:
            conn, _ = server.accept()
            threading.Thread(target=self.control_client, args=(conn,), daemon=True).start()

    def control_client(self, conn):
        with conn, conn.makefile("rwb") as stream:
            for line in stream:
                if not line.strip():
                    continue
                try:
                    reply = self.control(json.loads(line))
                except Exception as err:  # answer the test, keep the device up
                    reply = {"ok": False, "error": "%s: %s" % (type(err).__name__, err)}
                stream.write(json.dumps(reply).encode() + b"\n")
                stream.flush()


def checked_settings(values):
    """Settings with MACs in their canonical form; unknown names refused."""
    unknown = [k for k in values if k not in DEFAULTS]
    if unknown:
        raise ValueError("unknown setting(s): %s" % ", ".join(unknown))
    return {k: mac_text(mac_bytes(v)) if k in MAC_SETTINGS and v else v
            for k, v in values.items()}


def swarm_address(first, mask, n):
    """The n-th address from `first` up, wrapping within the subnet's hosts
    above `first` so that no persona takes the PC's lower address."""
    base = struct.unpack(">I", ip_bytes(first))[0]
    netmask = struct.unpack(">I", ip_bytes(mask))[0]
    network = base & netmask
    first_host = base - network
    last_host = max(first_host, (~netmask & 0xFFFFFFFF) - 1)
    offset = first_host + n % (last_host - first_host + 1)
    return ip_text(struct.pack(">I", network + offset))


def in_private_namespace():
    """True when this process lives in one of the harness's namespaces
    (/run/netns/lodestar*), never in the machine's own, where its broadcasts
    would reach the real network."""
    mine = os.stat("/proc/self/ns/net")
    for name in os.listdir("/run/netns") if os.path.isdir("/run/netns") else []:
        if name.startswith("lodestar"):
            theirs = os.stat(os.path.join("/run/netns", name))
            if (theirs.st_dev, theirs.st_ino) == (mine.st_dev, mine.st_ino):
                return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--control", required=True, help="path of the control socket")
    parser.add_argument("--iface", required=True, help="interface the device answers on")
    parser.add_argument("--config", default="", help="JSON object of settings")
    parser.add_argument("--swarm", type=int, default=1, help="answer as this many devices")
    parser.add_argument("--key-bits", type=int, default=1024)
    args = parser.parse_args()
    if not in_private_namespace():
        sys.exit("simdevice: refusing to run in the machine's own network namespace; "
                 "start it through harness.py")
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    device = Device(args)
    threading.Thread(target=device.serve_udp, daemon=True).start()
    device.serve_control(args.control)


if __name__ == "__main__":
    main()
