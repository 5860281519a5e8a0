#!/usr/bin/env python3
"""Carries the device protocol's broadcasts across the test network's router.

    relay.py IFACE=ADDRESS IFACE=ADDRESS

Runs inside the router's namespace that harness.py makes (never elsewhere:
it broadcasts). A datagram heard on UDP port 50127 on one interface is
broadcast again on the other, as a relay agent of a real network would; the
router's own broadcasts, which come back to it, are not carried. The far
side sees the router as the sender, so a device that answers by unicast
answers the router, which carries that answer on too.
"""

import select
import socket
import sys

from simdevice import in_private_namespace

PORT = 50127
BUFFER_SIZE = 65535


def open_side(iface):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, iface.encode())
    sock.bind(("0.0.0.0", PORT))
    return sock


def main(argv):
    sides = [pair.partition("=")[::2] for pair in argv]
    if len(sides) != 2 or not all(iface and address for iface, address in sides):
        print("usage: relay.py IFACE=ADDRESS IFACE=ADDRESS", file=sys.stderr)
        return 2
    if not in_private_namespace():
        print("relay: refusing to run in the machine's own network namespace; "
              "start it through harness.py", file=sys.stderr)
        return 1
    sockets = [open_side(iface) for iface, _ in sides]
    own = [address for _, address in sides]
    while True:
        readable, _, _ = select.select(sockets, [], [])
        for sock in readable:
            data, (source, _) = sock.recvfrom(BUFFER_SIZE)
            side = sockets.index(sock)
            if source == own[side]:
                continue
            try:
                sockets[1 - side].sendto(data, ("255.255.255.255", PORT))
            except OSError as err:
                print("relay: send failed: %s" % err, file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
