#!/usr/bin/env python3
"""Upload speed of the Ferry worker beside curl, in the same run, against
the same vsftpd inside the test network (root needed; build/ must be built):

    bench/ferry_vs_curl.py [--big-mib 1024] [--files 10000] [--file-kib 4] [--runs 6]

  one large file:        throughput in MiB/s   (goal: Ferry >= 0.95 x curl)
  many small files,
  one connection:        files per second      (goal: Ferry >= 0.8 x curl)
                         FTP commands per file, from the server's log: from
                         one STOR to the next, the folder's listings aside
                         (goal: Ferry at most 3 more than curl: the proof
                         that the name is free and the rename pair), and
                         with the commands of the login, of the first folder
                         and of the listings shared out over the files; on
                         a real network each is one round trip

The second upload of a run can be much slower than the first, whichever
side it is, so the runs go in pairs: curl first, then Ferry first. The ratio
printed is the median of the pairs' ratios (each pair's curl seconds over its
Ferry seconds, both sides having gone once first and once second), and beside
it the medians of the ratios position by position: Ferry first against curl
first, Ferry second against curl second. An odd --runs is rounded up to even.
Before every timed upload the server's folders are emptied and the written
data synced to disk, so that no upload pays for the one before it. curl is
timed as a whole command, its own start (some 20 ms) included; Ferry from
the jobs' handing over to its worker until the last job ends, as in the
running program.

Run by hand, not in CI. It re-runs itself inside tests/netns/harness.py.
"""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
HARNESS = os.path.join(TOP, "tests", "netns", "harness.py")
Sides = ("curl", "ferry")


def device():
    with open(os.path.join(os.environ["LODESTAR_SIM_DIR"], "topology.txt")) as topology:
        for line in topology:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "device":
                return fields[3], fields[8]
    sys.exit("no simulated device")


def control(path, request):
    with socket.socket(socket.AF_UNIX) as s:
        s.connect(path)
        s.sendall(json.dumps(request).encode() + b"\n")
        reply = b""
        while not reply.endswith(b"\n"):
            chunk = s.recv(4096)
            if not chunk:
                break
            reply += chunk
    answer = json.loads(reply)
    if not answer.get("ok"):
        sys.exit("simulated device: %s" % answer)
    return answer


def fresh_folder(root, name):
    """An empty upload folder the server's anonymous account may write."""
    path = os.path.join(root, "public", name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    account = __import__("pwd").getpwnam("ftp")
    os.chown(path, account.pw_uid, account.pw_gid)


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def curl_big(ip, path):
    return timed(["curl", "-sS", "-u", "anonymous:x", "-T", path, "ftp://%s/public/curl/" % ip])


def curl_many(ip, paths, work):
    config = os.path.join(work, "curl.conf")
    with open(config, "w") as out:
        for path in paths:
            out.write('url = "ftp://%s/public/curl/%s"\nupload-file = "%s"\n' % (ip, os.path.basename(path), path))
    return timed(["curl", "-sS", "-u", "anonymous:x", "-K", config])


def ferry(ip, args):
    binary = os.path.join(TOP, "build", "bin", "ferry_upload_bench")
    out = subprocess.run([binary, ip, "21", "anonymous", "x", "public/ferry"] + args, check=True,
                         stdout=subprocess.PIPE, text=True).stdout.split()
    if out[1] != out[3]:
        sys.exit("ferry_upload_bench completed %s of %s files" % (out[3], out[1]))
    return float(out[0])


def same(root, side, files):
    """Each uploaded file is the local one, byte for byte."""
    for local in files:
        remote = os.path.join(root, "public", side, os.path.basename(local))
        if subprocess.run(["cmp", "-s", local, remote]).returncode != 0:
            sys.exit("%s's upload differs: %s" % (side, os.path.basename(local)))


def ready_for_upload(root):
    """Empty upload folders and nothing of an earlier upload left to write."""
    for side in Sides:
        fresh_folder(root, side)
    os.sync()


def commands_heard(log):
    """The FTP commands in vsftpd's protocol log so far, each by its verb."""
    verbs = []
    try:
        with open(log, errors="replace") as source:
            for line in source:
                if "FTP command: Client" in line:
                    verbs.append(line.rstrip().rsplit('"', 2)[-2].split(" ")[0].upper())
    except (OSError, IndexError):
        pass
    return verbs


# Files of the pass that counts commands: the server's protocol log slows
# curl many times over, so that pass is not timed and need not be long.
CountedFiles = 500


def without_listings(verbs):
    """The commands but a folder's listings (PASV and NLST or LIST), which
    Ferry takes every few seconds, not for each file."""
    kept = []
    for verb in verbs:
        if verb in ("NLST", "LIST") and kept and kept[-1] == "PASV":
            kept.pop()
        elif verb not in ("NLST", "LIST"):
            kept.append(verb)
    return kept


def commands_per_file(sock, ip, root, work, paths):
    """Each side's FTP commands per small file, from a pass of its own with
    the server logging the protocol: from one STOR to the next, listings
    aside (what each file costs), and all of the pass's over its files (the
    login's, the first folder's and the listings' commands shared out)."""
    log = os.path.join(work, "vsftpd.log")
    control(sock, {"cmd": "ftp_stop"})
    control(sock, {"cmd": "ftp_start", "kind": "vsftpd", "port": 21, "root": root, "log_file": log})
    counted = os.path.join(work, "counted")
    os.makedirs(counted)
    for path in paths:
        os.link(path, os.path.join(counted, os.path.basename(path)))
    each, overall = {}, {}
    for side in ("curl", "ferry"):
        fresh_folder(root, side)
        before = len(commands_heard(log))
        if side == "curl":
            curl_many(ip, [os.path.join(counted, os.path.basename(p)) for p in paths], work)
        else:
            ferry(ip, ["--dir", counted])
        verbs = commands_heard(log)[before:]
        overall[side] = len(verbs) / float(len(paths))
        stors = [at for at, verb in enumerate(verbs) if verb == "STOR"]
        between = without_listings(verbs[stors[0]:stors[-1]]) if len(stors) > 1 else []
        each[side] = len(between) / float(len(stors) - 1) if len(stors) > 1 else float("nan")
    return each, overall


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def rounded(values):
    return "[" + ", ".join("%.2f" % v for v in values) + "]"


class Figures:
    """One kind of upload's figures from its runs, which go in pairs: curl
    first in a pair's first run, Ferry first in its second. A ratio above 1
    means Ferry is the faster."""

    def __init__(self, times):
        curl, ferry = times["curl"], times["ferry"]
        pairs = range(0, len(curl) - 1, 2)
        # Each side's seconds for one upload, averaged over a pair's two
        # positions.
        self.curl = median([(curl[i] + curl[i + 1]) / 2 for i in pairs])
        self.ferry = median([(ferry[i] + ferry[i + 1]) / 2 for i in pairs])
        self.ratio = median([(curl[i] + curl[i + 1]) / (ferry[i] + ferry[i + 1]) for i in pairs])
        self.first = median([curl[i] / ferry[i + 1] for i in pairs])
        self.second = median([curl[i + 1] / ferry[i] for i in pairs])

    def by_position(self):
        return "%7.2fx %7.2fx" % (self.first, self.second)


def inside(args):
    ip, sock = device()
    root = tempfile.mkdtemp(prefix="lodestar-bench-root-")
    work = tempfile.mkdtemp(prefix="lodestar-bench-work-")
    try:
        control(sock, {"cmd": "ftp_start", "kind": "vsftpd", "port": 21, "root": root})
        big = os.path.join(work, "big.bin")
        subprocess.run(["head", "-c", str(args.big_mib * 1024 * 1024), "/dev/urandom"], check=True,
                       stdout=open(big, "wb"))
        small = os.path.join(work, "small")
        os.makedirs(small)
        chunk = os.urandom(args.file_kib * 1024)
        paths = []
        for i in range(args.files):
            path = os.path.join(small, "f%05d.bin" % i)
            with open(path, "wb") as out:
                out.write(chunk[i % 64:] + chunk[:i % 64])
            paths.append(path)

        checked = paths[:: max(1, len(paths) // 50)]
        uploads = {
            "big": lambda side: curl_big(ip, big) if side == "curl" else ferry(ip, [big]),
            "many": lambda side: curl_many(ip, paths, work) if side == "curl" else ferry(ip, ["--dir", small]),
        }
        checks = {"big": [big], "many": checked}
        times = {kind: {side: [] for side in Sides} for kind in uploads}
        for run in range(args.runs):
            # Each pair of runs puts each side once first and once second.
            order = Sides if run % 2 == 0 else tuple(reversed(Sides))
            for kind, upload in uploads.items():
                for side in order:
                    ready_for_upload(root)
                    times[kind][side].append(upload(side))
                    same(root, side, checks[kind])
        each, overall = commands_per_file(sock, ip, root, work, paths[:CountedFiles])

        figures = {kind: Figures(times[kind]) for kind in uploads}
        n = len(paths)
        mib = args.big_mib
        pairs = args.runs // 2
        print("median of %d runs in %d pair%s (each pair: curl first, then Ferry first)" % (
            args.runs, pairs, "" if pairs == 1 else "s"))
        print("%-34s %12s %12s %8s %8s %8s" % ("", "curl", "Ferry", "ratio", "first", "second"))
        big_figures = figures["big"]
        print("%-34s %9.1f MiB/s %6.1f MiB/s %7.2fx %s" % ("one %d MiB file" % mib, mib / big_figures.curl,
                                                           mib / big_figures.ferry, big_figures.ratio,
                                                           big_figures.by_position()))
        many_figures = figures["many"]
        print("%-34s %9.0f f/s %8.0f f/s %7.2fx %s" % ("%d files of %d KiB, one login" % (n, args.file_kib),
                                                      n / many_figures.curl, n / many_figures.ferry,
                                                      many_figures.ratio, many_figures.by_position()))
        for label, commands in (("FTP commands per small file", each), ("  with the login's shared out", overall)):
            print("%-34s %12.2f %12.2f %+7.2f" % (label, commands["curl"], commands["ferry"],
                                                   commands["ferry"] - commands["curl"]))
        print("all runs, seconds: big curl %s ferry %s; many curl %s ferry %s" % (
            rounded(times["big"]["curl"]), rounded(times["big"]["ferry"]),
            rounded(times["many"]["curl"]), rounded(times["many"]["ferry"])))
    finally:
        control(sock, {"cmd": "ftp_stop"})
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--big-mib", type=int, default=1024)
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--file-kib", type=int, default=4)
    parser.add_argument("--runs", type=int, default=6, help="rounded up to even")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if os.environ.get("LODESTAR_NETNS") != "1":
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        os.execv(python, [python, HARNESS, "--", python, os.path.abspath(__file__)] + sys.argv[1:])
    if args.runs % 2:
        args.runs += 1
        print("--runs rounded up to %d, so that each side goes first as often as second" % args.runs,
              file=sys.stderr)
    inside(args)


if __name__ == "__main__":
    main()
