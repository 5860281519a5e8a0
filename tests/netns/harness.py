#!/usr/bin/env python3
"""Runs a command inside a private test network with simulated devices.

    harness.py [--adapters N] [--devices-per-adapter M] [--dead-adapter]
               [--unplug I ...] [--routed-devices R] [--swarm K]
               [--set KEY=VALUE ...] [--env K=V ...] [--smb] -- COMMAND ARGS...

The network exists only inside Linux network namespaces made for this run:
a "pc" namespace with the adapters lsa0..lsaN-1 (fixed MACs, addresses in the
documentation ranges), a "switch" namespace with one bridge per adapter, and
one namespace per simulated device. Nothing is sent in the machine's own
namespace. COMMAND runs in the pc namespace with LODESTAR_NETNS=1 and
LODESTAR_SIM_DIR pointing at a folder that holds each device's control socket,
topology.json and topology.txt (tab-separated, for C++ readers):

    adapter <name> <ip> <mask> <mac>
    device <adapter index> <device index> <ip> <mac1> <nas id> <host name> <model> <control socket>

--unplug I leaves adapter I without carrier (its switch port is down), with
its address, as an adapter whose cable is out. --routed-devices R puts R
devices on a segment of their own behind a router namespace on adapter 0's
segment; the pc namespace routes to them through it, and a relay on the
router carries the protocol's broadcasts between the two segments. Their
adapter index is -1.

With --smb every device also serves its shares over SMB: Debian's smbd runs
inside the device's namespace, bound to the device's address alone, with a
configuration, password database and share folders of its own under the run's
folder (smb-<i>-<j>/shares/<share>; "public" holds hello.txt and admits
guests). The device's first user logs in with its password and acts as root
on the folders, which belong to the run.

The exit code is COMMAND's; 77 means the run was skipped (not root, or no
way to make namespaces here). Namespaces, processes and files are removed
afterwards, also after a failure, Ctrl-C or SIGTERM.
"""

import argparse
import ctypes
import glob
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SIMDEVICE = os.path.join(HERE, "simdevice.py")

# One /24 per adapter; documentation ranges first, then the benchmarking
# range, none of which is ever a real network.
SUBNETS = ["192.0.2", "198.51.100", "203.0.113", "198.18.0", "198.18.1",
           "198.18.2", "198.18.3", "198.18.4"]
MODELS = ["Avocet23 v2", "Avocet41"]
# The segment behind the router, its address on adapter 0's segment, and
# the adapter index that stands for that segment in topology.txt.
ROUTED_SUBNET = "198.18.200"
ROUTER_NEAR = SUBNETS[0] + ".254"
ROUTER_FAR = ROUTED_SUBNET + ".1"
ROUTED = -1
RELAY = os.path.join(HERE, "relay.py")
ADAPTER_PREFIX = "lsa"
DEVICE_IFACE = "eth0"
READY_TIMEOUT = 20.0
SMB_PORT = 445
PROTOCOL_PORT = 50127
SMBD = "/usr/sbin/smbd"
PDBEDIT = "/usr/bin/pdbedit"
# A network start slower than this (seconds) is named: it explains a test's
# time-out in a busy run.
SLOW_START = 10
# How long COMMAND may take to end after a forwarded signal.
CHILD_GRACE = 10.0
PR_SET_PDEATHSIG = 1


class Interrupted(Exception):
    pass


def python():
    return "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def adapter_mac(i):
    return "02:4c:53:00:00:%02x" % (i + 1)


def build_topology(args, prefix, simdir):
    adapters = []
    for i in range(args.adapters):
        adapters.append({"name": "%s%d" % (ADAPTER_PREFIX, i), "ip": SUBNETS[i] + ".1",
                         "mask": "255.255.255.0", "prefix": 24, "mac": adapter_mac(i),
                         "unplugged": i in args.unplug})
    if args.dead_adapter:
        n = args.adapters
        adapters.append({"name": "%s%d" % (ADAPTER_PREFIX, n), "ip": "0.0.0.0",
                         "mask": "0.0.0.0", "prefix": 0, "mac": adapter_mac(n), "dead": True})
    devices = []
    for i in range(args.adapters):
        for j in range(args.devices):
            devices.append(device_entry(args, prefix, simdir, len(devices), i, j))
    for j in range(args.routed):
        devices.append(device_entry(args, prefix, simdir, len(devices), ROUTED, j))
    topology = {"namespaces": {"pc": prefix + "-pc", "switch": prefix + "-sw"},
                "adapters": adapters, "devices": devices}
    if args.routed:
        topology["router"] = {"namespace": prefix + "-rt", "near": ROUTER_NEAR, "far": ROUTER_FAR,
                              "subnet": ROUTED_SUBNET + ".0/24",
                              "log": os.path.join(simdir, "relay.log")}
    return topology


def device_entry(args, prefix, simdir, number, i, j):
    """Device j on adapter i's segment, or behind the router (i == ROUTED)."""
    routed = i == ROUTED
    label = "r-%d" % j if routed else "%d-%d" % (i, j)
    subnet = ROUTED_SUBNET if routed else SUBNETS[i]
    return {
        "adapter": i, "index": j, "number": number, "label": label, "routed": routed,
        "namespace": "%s-d%s" % (prefix, label),
        "bridge": "brr" if routed else "br%d" % i,
        "port": "d%s" % label,
        "ip": "%s.%d" % (subnet, 10 + j),
        "mask": "255.255.255.0",
        "gateway": subnet + ".1",
        "mac": "02:4c:%02x:%02x:00:01" % (0x20 if routed else 0x10 + i, j),
        "nas_id": "02:4c:%02x:%02x:00:01" % (0x40 if routed else 0x30 + i, j),
        "hostname": "simdev-%s" % label,
        "model": MODELS[number % len(MODELS)],
        "control": os.path.join(simdir, "dev%s.sock" % label),
        "log": os.path.join(simdir, "dev%s.log" % label),
        "swarm": args.swarm,
    }


def write_topology(topology, simdir):
    with open(os.path.join(simdir, "topology.json"), "w") as out:
        json.dump(topology, out, indent=2)
    with open(os.path.join(simdir, "topology.txt"), "w") as out:
        for a in topology["adapters"]:
            out.write("\t".join(["adapter", a["name"], a["ip"], a["mask"], a["mac"]]) + "\n")
        for d in topology["devices"]:
            out.write("\t".join(["device", str(d["adapter"]), str(d["index"]), d["ip"], d["mac"],
                                 d["nas_id"], d["hostname"], d["model"], d["control"]]) + "\n")


def ip_batch(lines, netns=None):
    command = ["ip"] + (["-n", netns] if netns else []) + ["-batch", "-"]
    result = subprocess.run(command, input="\n".join(lines) + "\n", text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(command), result.stderr.strip()))


def switch_lines(topology):
    pc = topology["namespaces"]["pc"]
    lines = ["link set lo up"]
    for i, a in enumerate(topology["adapters"]):
        if a.get("dead"):
            lines += ["link add pdead type veth peer name %s address %s netns %s" % (a["name"], a["mac"], pc),
                      "link set pdead up"]
            continue
        # An unplugged adapter's switch port stays down: the pc side has no
        # carrier.
        lines += ["link add br%d type bridge" % i, "link set br%d up" % i,
                  "link add p%d type veth peer name %s address %s netns %s" % (i, a["name"], a["mac"], pc),
                  "link set p%d master br%d%s" % (i, i, "" if a["unplugged"] else " up")]
    router = topology.get("router")
    if router:
        lines += ["link add brr type bridge", "link set brr up",
                  "link add r0 type veth peer name rt0 netns %s" % router["namespace"],
                  "link set r0 master br0 up",
                  "link add r1 type veth peer name rt1 netns %s" % router["namespace"],
                  "link set r1 master brr up"]
    for d in topology["devices"]:
        lines += ["link add %s type veth peer name %s address %s netns %s"
                  % (d["port"], DEVICE_IFACE, d["mac"], d["namespace"]),
                  "link set %s master %s up" % (d["port"], d["bridge"])]
    return lines


def pc_lines(topology):
    lines = ["link set lo up"]
    for a in topology["adapters"]:
        if not a.get("dead"):
            lines.append("addr add %s/%d broadcast + dev %s" % (a["ip"], a["prefix"], a["name"]))
        lines.append("link set %s up" % a["name"])
    router = topology.get("router")
    if router:
        lines.append("route add %s via %s dev %s" % (router["subnet"], router["near"],
                                                     topology["adapters"][0]["name"]))
    return lines


def router_lines(router):
    return ["link set lo up",
            "addr add %s/24 broadcast + dev rt0" % router["near"],
            "addr add %s/24 broadcast + dev rt1" % router["far"],
            "link set rt0 up", "link set rt1 up"]


def device_lines(d):
    lines = ["link set lo up",
             "addr add %s/24 broadcast + dev %s" % (d["ip"], DEVICE_IFACE),
             "link set %s up" % DEVICE_IFACE]
    if d["routed"]:
        lines.append("route add default via %s" % d["gateway"])
    return lines


def all_namespaces(topology):
    router = [topology["router"]["namespace"]] if "router" in topology else []
    return ([topology["namespaces"]["pc"], topology["namespaces"]["switch"]] + router
            + [d["namespace"] for d in topology["devices"]])


def parse_value(text):
    try:
        return json.loads(text)
    except ValueError:
        return text


def device_config(args, d):
    config = {"hostname": d["hostname"], "mac1": d["mac"], "nas_id": d["nas_id"],
              "ip1": d["ip"], "mask1": d["mask"],
              "gateway1": d["gateway"], "dns1": d["gateway"],
              "mod_id": d["model"]}
    for pair in args.set:
        key, _, value = pair.partition("=")
        config[key] = parse_value(value)
    for item in args.set_device:
        number, _, pair = item.partition(":")
        key, _, value = pair.partition("=")
        if number.isdigit() and int(number) == d["number"]:
            config[key] = parse_value(value)
    return config


class Network:
    """The namespaces, devices and files of one run; close() removes them all."""

    def __init__(self, args):
        self.args = args
        self.prefix = "lodestar%d" % os.getpid()
        self.simdir = tempfile.mkdtemp(prefix="lodestar-sim-%d-" % os.getpid())
        self.topology = build_topology(args, self.prefix, self.simdir)
        self.created = []
        self.devices = []
        self.logs = []

    def start(self):
        for ns in all_namespaces(self.topology):
            subprocess.run(["ip", "netns", "add", ns], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self.created.append(ns)
        ip_batch(switch_lines(self.topology), self.topology["namespaces"]["switch"])
        router = self.topology.get("router")
        if router:
            ip_batch(router_lines(router), router["namespace"])
        ip_batch(pc_lines(self.topology), self.topology["namespaces"]["pc"])
        for d in self.topology["devices"]:
            ip_batch(device_lines(d), d["namespace"])
        write_topology(self.topology, self.simdir)
        if router:
            self.start_router(router)
        for d in self.topology["devices"]:
            self.start_device(d)
            if self.args.smb:
                self.start_smb(d)
        self.wait_ready()

    def start_device(self, d):
        log = open(d["log"], "w")
        self.logs.append(log)
        command = ["ip", "netns", "exec", d["namespace"], python(), SIMDEVICE,
                   "--control", d["control"], "--iface", DEVICE_IFACE,
                   "--config", json.dumps(device_config(self.args, d)),
                   "--swarm", str(d["swarm"]), "--key-bits", str(self.args.key_bits)]
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True, preexec_fn=die_with_harness)
        self.devices.append((d, process))

    def start_router(self, router):
        subprocess.run(["ip", "netns", "exec", router["namespace"], "sysctl", "-q", "-w",
                        "net.ipv4.ip_forward=1"], check=True, stdout=subprocess.DEVNULL)
        log = open(router["log"], "w")
        self.logs.append(log)
        process = subprocess.Popen(["ip", "netns", "exec", router["namespace"], python(), RELAY,
                                    "rt0=" + router["near"], "rt1=" + router["far"]],
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True, preexec_fn=die_with_harness)
        self.devices.append(({"label": "relay", "relay": True, "namespace": router["namespace"],
                              "log": router["log"]}, process))

    def start_smb(self, d):
        config = device_config(self.args, d)
        root = os.path.join(self.simdir, "smb-%s" % d["label"])
        conf = write_smb_config(root, d["ip"], config)
        password = smb_user(config)[1]
        subprocess.run([PDBEDIT, "-s", conf, "-a", "-u", "root", "-t"],
                       input="%s\n%s\n" % (password, password), text=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        log = open(os.path.join(root, "smbd.log"), "w")
        self.logs.append(log)
        process = subprocess.Popen(["ip", "netns", "exec", d["namespace"], SMBD, "--foreground",
                                    "--no-process-group", "--debug-stdout", "-s", conf],
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True, preexec_fn=die_with_harness)
        self.devices.append((dict(d, smb=True, log=log.name), process))

    def wait_ready(self):
        deadline = time.monotonic() + READY_TIMEOUT
        for d, process in self.devices:
            while not ready(d):
                if process.poll() is not None or time.monotonic() > deadline:
                    with open(d["log"]) as log:
                        details = log.read()
                    raise RuntimeError("simulated device %s did not start:\n%s" % (d["label"], details))
                time.sleep(0.01)

    def show_device_logs(self):
        """What the devices complained about, to explain a failed run."""
        for d, _ in self.devices:
            with open(d["log"]) as log:
                text = log.read().strip()
            if text:
                print("harness.py: simulated device %s said:\n%s" % (d["label"], text),
                      file=sys.stderr)

    def close(self):
        for _, process in self.devices:
            if process.poll() is None:
                process.terminate()
        for _, process in self.devices:
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for ns in self.created:
            kill_leftovers(ns)
        for ns in self.created:
            subprocess.run(["ip", "netns", "del", ns], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for log in self.logs:
            log.close()
        shutil.rmtree(self.simdir, ignore_errors=True)


def write_smb_config(root, ip, config):
    """A server of the run's own: every path under root, nothing shared with
    a system installation, no NetBIOS, listening on the device's address."""
    for sub in ("private", "lock", "state", "cache", "run", "ncalrpc", "shares"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    with open(os.path.join(root, "users.map"), "w") as out:
        out.write("root = %s\n" % smb_user(config)[0])
    lines = ["[global]",
             "workgroup = WORKGROUP", "server role = standalone server",
             "interfaces = %s/24" % ip, "bind interfaces only = yes",
             "smb ports = %d" % SMB_PORT, "disable netbios = yes",
             "passdb backend = tdbsam:%s/private/passdb.tdb" % root,
             "private dir = %s/private" % root, "lock directory = %s/lock" % root,
             "state directory = %s/state" % root, "cache directory = %s/cache" % root,
             "pid directory = %s/run" % root, "ncalrpc dir = %s/ncalrpc" % root,
             "usershare path =", "registry shares = no", "config backend = file",
             "username map = %s/users.map" % root,
             "map to guest = Bad User", "guest account = nobody",
             "load printers = no", "printing = bsd", "printcap name = /dev/null",
             "disable spoolss = yes", "server min protocol = SMB2"]
    for share in config.get("shares", ["public", "music", "photos"]):
        folder = os.path.join(root, "shares", share)
        os.makedirs(folder, exist_ok=True)
        lines += ["[%s]" % share, "path = %s" % folder, "read only = no", "force user = root",
                  "guest ok = %s" % ("yes" if share == "public" else "no")]
    with open(os.path.join(root, "shares", "public", "hello.txt"), "w") as out:
        out.write("hello\n")
    conf = os.path.join(root, "smb.conf")
    with open(conf, "w") as out:
        out.write("\n".join(lines) + "\n")
    return conf


def smb_user(config):
    """The device's first user, who logs in to the shares as root: the server
    maps the name to the one account the run may use."""
    name, user = next(iter(config.get("users", {"admin": {"password": "admin"}}).items()))
    return name, user["password"]


def ready(d):
    if d.get("smb"):
        return d["ip"] in listening(d["namespace"], "-ltn", SMB_PORT)
    if d.get("relay"):
        return len(listening(d["namespace"], "-lun", PROTOCOL_PORT).splitlines()) == 2
    return ping(d["control"])


def listening(namespace, kind, port):
    return subprocess.run(["ip", "netns", "exec", namespace, "ss", "-H", kind, "sport = :%d" % port],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          check=False).stdout


def ping(path):
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(2.0)
            s.connect(path)
            s.sendall(b'{"cmd": "ping"}\n')
            return b'"ok": true' in s.recv(256)
    except OSError:
        return False


def kill_leftovers(ns):
    """Processes still inside one of this run's namespaces were started by it."""
    result = subprocess.run(["ip", "netns", "pids", ns], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, check=False)
    for pid in result.stdout.split():
        try:
            os.kill(int(pid), signal.SIGKILL)
        except (OSError, ValueError):
            pass


def sweep_stale():
    """Removes what runs that were killed outright (a test time-out) left."""
    listing = subprocess.run(["ip", "netns", "list"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, check=False).stdout
    for line in listing.splitlines():
        match = re.match(r"(lodestar(\d+)-\S+)", line)
        if match and not alive(int(match.group(2))):
            kill_leftovers(match.group(1))
            subprocess.run(["ip", "netns", "del", match.group(1)], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for path in glob.glob(os.path.join(tempfile.gettempdir(), "lodestar-sim-*-*")):
        match = re.match(r"lodestar-sim-(\d+)-", os.path.basename(path))
        if match and not alive(int(match.group(1))):
            shutil.rmtree(path, ignore_errors=True)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def die_with_harness():
    """Child processes end when the harness itself is killed outright."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def parse_args(argv):
    if "--" not in argv:
        print("usage: harness.py [options] -- COMMAND ARGS...", file=sys.stderr)
        sys.exit(2)
    split = argv.index("--")
    parser = argparse.ArgumentParser(description="Runs COMMAND in a private test network.")
    parser.add_argument("--adapters", type=int, default=1)
    parser.add_argument("--devices-per-adapter", dest="devices", type=int, default=1)
    parser.add_argument("--dead-adapter", action="store_true")
    parser.add_argument("--unplug", action="append", type=int, default=[], metavar="I",
                        help="adapter I has no carrier (keeps its address)")
    parser.add_argument("--routed-devices", dest="routed", type=int, default=0,
                        help="devices behind a router on adapter 0's segment")
    parser.add_argument("--swarm", type=int, default=1,
                        help="each simulated device answers as this many devices")
    parser.add_argument("--key-bits", type=int, default=1024)
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                        help="setting for every device (JSON value, else text)")
    parser.add_argument("--set-device", dest="set_device", action="append", default=[],
                        metavar="N:KEY=VALUE",
                        help="setting for the N-th device only (0 first, in topology order)")
    parser.add_argument("--env", action="append", default=[], metavar="K=V")
    parser.add_argument("--smb", action="store_true",
                        help="every device also serves its shares over SMB (Debian's samba)")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv[:split])
    args.command = argv[split + 1:]
    if not args.command:
        parser.error("no command given after --")
    if not 0 <= args.adapters <= len(SUBNETS) or not 0 <= args.devices <= 200 or args.swarm < 1:
        parser.error("adapters 0-%d, devices per adapter 0-200, swarm 1 or more" % len(SUBNETS))
    if not 0 <= args.routed <= 200 or (args.routed and args.adapters < 1):
        parser.error("routed devices 0-200, and an adapter for the router")
    if any(not 0 <= i < args.adapters for i in args.unplug):
        parser.error("--unplug takes an adapter index below --adapters")
    return args


def preflight(args):
    if os.geteuid() != 0:
        print("harness.py: needs root to make network namespaces; skipped", file=sys.stderr)
        sys.exit(SKIP)
    missing = [tool for tool in ("ip", "openssl") if shutil.which(tool) is None]
    if args.smb and not (os.access(SMBD, os.X_OK) and os.access(PDBEDIT, os.X_OK)):
        missing.append("smbd, pdbedit (Debian package samba)")
    if missing:
        print("harness.py: missing %s (Debian packages iproute2, openssl)" % ", ".join(missing),
              file=sys.stderr)
        sys.exit(1)
    probe = "lodestar%d-probe" % os.getpid()
    if subprocess.run(["ip", "netns", "add", probe], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL, check=False).returncode != 0:
        print("harness.py: cannot make network namespaces here; skipped", file=sys.stderr)
        sys.exit(SKIP)
    subprocess.run(["ip", "netns", "del", probe], check=False)
    sweep_stale()


def run_command(args, network):
    env = dict(os.environ)
    env.update({"LODESTAR_NETNS": "1", "LODESTAR_SIM_DIR": network.simdir,
                "LODESTAR_NETNS_NAME": network.topology["namespaces"]["pc"]})
    for pair in args.env:
        key, _, value = pair.partition("=")
        env[key] = value
    child = subprocess.Popen(["ip", "netns", "exec", network.topology["namespaces"]["pc"]]
                             + args.command, env=env, preexec_fn=die_with_harness)
    stopped_at = []

    def forward(signum, _frame):
        stopped_at.append(time.monotonic())
        if child.poll() is None:
            child.send_signal(signum)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, forward)
    code = None
    try:
        while code is None:
            try:
                code = child.wait(timeout=0.2)
            except subprocess.TimeoutExpired:
                if stopped_at and time.monotonic() - stopped_at[0] > CHILD_GRACE:
                    child.kill()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    if code < 0:
        return 128 - code
    return code


def main(argv):
    args = parse_args(argv)
    preflight(args)

    def interrupt(signum, _frame):
        raise Interrupted(signum)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupt)
    network = Network(args)
    try:
        started = time.monotonic()
        network.start()
        if args.verbose or time.monotonic() - started > SLOW_START:
            print("harness.py: network ready in %.2f s (%s)"
                  % (time.monotonic() - started, network.simdir), file=sys.stderr)
        code = run_command(args, network)
        if code != 0:
            network.show_device_logs()
        return code
    except Interrupted as stop:
        return 128 + stop.args[0]
    except (RuntimeError, subprocess.CalledProcessError) as err:
        print("harness.py: %s" % err, file=sys.stderr)
        return 1
    finally:
        for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(signum, signal.SIG_IGN)
        network.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
