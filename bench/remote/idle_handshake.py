#!/usr/bin/env python3
"""Handshake latency while many idle connections are open: opens IDLE connections to 127.0.0.1:PORT that
send nothing, then times SAMPLES handshakes (GET /) one after another, each given at most LIMIT seconds.
usage: idle_handshake.py PORT [IDLE=1000] [SAMPLES=20] [LIMIT=20]"""
import socket
import sys
import time

port = int(sys.argv[1])
idle = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
samples = int(sys.argv[3]) if len(sys.argv) > 3 else 20
limit = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0

held = []
for _ in range(idle):
    s = socket.socket()
    s.settimeout(5)
    try:
        s.connect(("127.0.0.1", port))
    except OSError:
        s.close()
        continue
    held.append(s)
time.sleep(0.5)  # let the listener accept them


def handshake():
    start = time.monotonic()
    s = socket.socket()
    s.settimeout(limit)
    try:
        s.connect(("127.0.0.1", port))
        s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        answer = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            answer += chunk
    except OSError:
        return None
    finally:
        s.close()
    if not answer.startswith(b"HTTP/1.1 200"):
        return None
    return (time.monotonic() - start) * 1000


times = []
deadline = time.monotonic() + 3 * limit  # the whole measurement stops by itself
for _ in range(samples):
    if time.monotonic() > deadline:
        break
    t = handshake()
    if t is not None:
        times.append(t)
for s in held:
    s.close()
if times:
    times.sort()
    print("handshake with %d idle connections open: %d of %d answered; mean %.2f ms, p50 %.2f ms, max %.2f ms"
          % (len(held), len(times), samples, sum(times) / len(times), times[len(times) // 2], times[-1]))
else:
    print("handshake with %d idle connections open: none of %d answered (refused, or no answer within %.0f s)"
          % (len(held), samples, limit))
