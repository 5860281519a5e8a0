#!/usr/bin/env python3
"""FTP server of the uploader's network tests: pyftpdlib with faults made on
purpose. simdevice.py starts it inside its device's namespace, on the
device's address (command "ftp_start"); it is never a system service.

    ftpserver.py --address IP --port N --root DIR --user U --password P
                 [--upload-only-user V] [--fault-file F] [--log-file L]

V, with the same password and root, is an upload-only account, as drop
boxes have: it may make folders, store, rename and delete, but neither list
nor read, so NLST, LIST, SIZE and MLST answer "550 Not enough privileges."

The fault file (JSON, read again for every command, so a test changes the
server's behaviour between uploads without a restart) may hold:

  "replies":       {"REST": "502 No.", ...}  a command answered with this raw
                   text (CRLF added; may hold several lines) and not run;
                   a key may also be a whole command line ("SIZE a.bin"),
                   which wins over the command's name; so
                   {"REST": "350 Restarting."} makes a server that takes
                   REST but writes the next upload from its first byte, and
                   {"SIZE": "502 No."} one without SIZE
  "silent":        ["SIZE", ...]             commands never answered
  "final_reply":   "451 Local error."        reply after a complete upload
  "cut_after":     N   the data connection is reset once the file got N bytes
  "disk_full_after": N the file takes N bytes, then 552 and the data closes
  "gone_after":    N   the whole server vanishes once the file got N bytes
  "bytes_per_second": N  uploads are read this slowly
  "stall_after":   N   once a file got N bytes, the server stops reading its
                   data for "stall_seconds" (default 1), once per upload
  "nlst_long":     true  NLST answers with LIST's long lines, as some small
                   embedded servers do
  "listing_limit": N   a listing gives the first N names only and its final
                   reply says so ("226-Output truncated to N matches")
  "login_folder":  "/home/ferry"  a login lands in this folder (made when
                   missing) instead of the root, while the account still
                   sees the whole root, as on a server that does not shut
                   each account into its own tree; PWD names it, a '"' in
                   it doubled
  "reset_after_rename": true  the control connection that renamed a file
                   is reset (RST) on the next command it sends, which is
                   not run: a kept login that died between two files, as
                   when the device restarts

The log file gets every command line received ("PASS ****" for passwords).
"""

import argparse
import json
import os
import socket
import struct
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.ioloop import RetryError
from pyftpdlib.servers import FTPServer


class Faults:
    path = None

    @classmethod
    def read(cls):
        if not cls.path:
            return {}
        try:
            with open(cls.path) as source:
                return json.load(source)
        except (OSError, ValueError):
            return {}


class Log:
    path = None

    @classmethod
    def add(cls, line):
        if cls.path:
            with open(cls.path, "a", encoding="utf-8", errors="replace") as out:
                out.write(line + "\n")


class FaultyDTPHandler(DTPHandler):
    """Data connection that can break, fill up or vanish mid-file."""

    def handle_read(self):
        faults = getattr(self.cmd_channel, "faults", {})
        rate = faults.get("bytes_per_second")
        if rate:
            time.sleep(min(self.ac_in_buffer_size, 65536) / float(rate))
        before = self.file_obj.tell() if self.file_obj is not None else 0
        if "stall_after" in faults and before >= int(faults["stall_after"]) and not getattr(self, "stalled", False):
            self.stalled = True
            time.sleep(float(faults.get("stall_seconds", 1)))
        limit = None
        for key in ("cut_after", "disk_full_after", "gone_after"):
            if key in faults:
                limit = (key, int(faults[key]))
        if limit is None:
            return DTPHandler.handle_read(self)
        try:
            chunk = self.recv(self.ac_in_buffer_size)
        except RetryError:
            return
        except socket.error:
            self.handle_error()
            return
        if not chunk:
            self.transfer_finished = True
            return
        room = max(0, limit[1] - before)
        self.file_obj.write(chunk[:room])
        self.tot_bytes_received += min(len(chunk), room)
        if len(chunk) <= room:
            return
        self.file_obj.flush()
        if limit[0] == "gone_after":
            os._exit(0)
        if limit[0] == "cut_after":
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self._resp = ("426 Connection closed; transfer aborted.", lambda *_: None)
        else:
            self._resp = ("552 Requested file action aborted: no space left.", lambda *_: None)
        self.close()

    # The base class binds its own reader to the event directly.
    handle_read_event = handle_read

    def close(self):
        cut = getattr(self.cmd_channel, "cut_reply", None)
        if cut and not self._closed and self._resp and self._resp[0].startswith("226"):
            self.cmd_channel.cut_reply = None
            self._resp = (cut, lambda *_: None)
        DTPHandler.close(self)

    def handle_close(self):
        final = getattr(self.cmd_channel, "faults", {}).get("final_reply")
        if final and not self._closed and self.receive:
            self.transfer_finished = True
            self._resp = (final, lambda *_: None)
            self.close()
            return
        DTPHandler.handle_close(self)


class LimitedFS(AbstractedFS):
    """Folder listings that a listing limit cuts after the first names."""

    def listdir(self, path):
        names = sorted(AbstractedFS.listdir(self, path))
        limit = int(self.cmd_channel.faults.get("listing_limit", len(names)))
        if len(names) <= limit:
            self.cmd_channel.cut_reply = None
            return names
        self.cmd_channel.cut_reply = "226-Output truncated to %d matches\r\n226 %d matches total" % (limit, limit)
        return names[:limit]


class FaultyFTPHandler(FTPHandler):
    dtp_handler = FaultyDTPHandler
    abstracted_fs = LimitedFS
    faults = {}
    cut_reply = None

    def on_login(self, username):
        folder = self.faults.get("login_folder")
        if folder:
            os.makedirs(self.fs.ftp2fs(folder), exist_ok=True)
            self.fs.cwd = folder

    def ftp_RNTO(self, path):
        renamed = FTPHandler.ftp_RNTO(self, path)
        if renamed and self.faults.get("reset_after_rename"):
            self.reset_next = True
        return renamed

    def ftp_NLST(self, path):
        if self.faults.get("nlst_long"):
            return self.ftp_LIST(path)
        return FTPHandler.ftp_NLST(self, path)

    def pre_process_command(self, line, cmd, arg):
        Log.add("PASS ****" if cmd == "PASS" else line)
        self.faults = Faults.read()
        if getattr(self, "reset_next", False):
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close()
            return
        if cmd in self.faults.get("silent", []):
            return
        replies = self.faults.get("replies", {})
        scripted = replies.get(line, replies.get(cmd))
        if scripted is not None:
            self.push(scripted.replace("\n", "\r\n") + "\r\n")
            return
        FTPHandler.pre_process_command(self, line, cmd, arg)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=21)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--upload-only-user", default="")
    parser.add_argument("--fault-file", default="")
    parser.add_argument("--log-file", default="")
    args = parser.parse_args()
    Faults.path = args.fault_file or None
    Log.path = args.log_file or None
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.upload_only_user:
        authorizer.add_user(args.upload_only_user, args.password, args.root, perm="eadfmw")
    FaultyFTPHandler.authorizer = authorizer
    FaultyFTPHandler.banner = "Test FTP server ready."
    FaultyFTPHandler.permit_foreign_addresses = False
    FaultyFTPHandler.auth_failed_timeout = 0.05
    server = FTPServer((args.address, args.port), FaultyFTPHandler)
    server.max_cons = 64
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    main()
