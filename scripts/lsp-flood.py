#!/usr/bin/env python3
# Floods mokuji-lsp with full-text didChange notifications through its pipes
# (by default 38,000 of 65 KB, of one document; "two" alternates two, so none
# merge), sampling its memory, then times the answer to the next request.
# Usage: scripts/lsp-flood.py PROGRAM [COUNT [BYTES [two]]]
import json, os, subprocess, sys, tempfile, threading, time

program = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 38000
size = int(sys.argv[3]) if len(sys.argv) > 3 else 65 * 1024
# "two": the changes alternate between two documents, so none merge.
two = len(sys.argv) > 4 and sys.argv[4] == "two"

root = tempfile.mkdtemp()
bas = os.path.join(root, "m.bas")
with open(os.path.join(root, "p.vbp"), "w") as f:
    f.write("Type=Exe\r\nModule=m; m.bas\r\n")
with open(bas, "w") as f:
    f.write('Attribute VB_Name = "m"\r\nPublic Sub Foo()\r\nEnd Sub\r\n')
uri = "file://" + bas
bas2 = os.path.join(root, "n.bas")
with open(bas2, "w") as f:
    f.write('Attribute VB_Name = "n"\r\n')
uri2 = "file://" + bas2

def frame(o):
    b = json.dumps(o, separators=(",", ":")).encode()
    return b"Content-Length: %d\r\n\r\n" % len(b) + b

p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
answers = {}
cv = threading.Condition()
def reader():
    out = p.stdout
    while True:
        header = b""
        while not header.endswith(b"\r\n\r\n"):
            c = out.read(1)
            if not c:
                return
            header += c
        n = int(header.split(b":")[1])
        m = json.loads(out.read(n))
        if "id" in m and "method" not in m:
            with cv:
                answers[m["id"]] = (time.monotonic(), m)
                cv.notify_all()
threading.Thread(target=reader, daemon=True).start()

def wait(i):
    with cv:
        while i not in answers:
            cv.wait()
        return answers[i]

peak = [0]
stop = [False]
def sampler():
    while not stop[0]:
        try:
            for line in open("/proc/%d/status" % p.pid):
                if line.startswith("VmRSS:"):
                    peak[0] = max(peak[0], int(line.split()[1]))
        except OSError:
            return
        time.sleep(0.02)
threading.Thread(target=sampler, daemon=True).start()

def send(o):
    p.stdin.write(frame(o))

send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
      "params": {"processId": None, "rootUri": "file://" + root, "capabilities": {}}})
p.stdin.flush()
wait(1)
send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
      "params": {"textDocument": {"uri": uri, "languageId": "vb", "version": 1,
                                  "text": 'Attribute VB_Name = "m"\r\n'}}})
send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
      "params": {"textDocument": {"uri": uri2, "languageId": "vb", "version": 1,
                                  "text": 'Attribute VB_Name = "n"\r\n'}}})
send({"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol",
      "params": {"textDocument": {"uri": uri}}})
p.stdin.flush()
wait(2)
line = "Public Sub Procedure%06d()\r\n    x = x + 1\r\nEnd Sub\r\n"
body_lines = []
total = 0
k = 0
while total < size - 200:
    s = line % k
    body_lines.append(s)
    total += len(s) + 2 * s.count("\r\n")
    k += 1
text = 'Attribute VB_Name = "m"\r\n' + "".join(body_lines)
prefix = json.dumps({"jsonrpc": "2.0", "method": "textDocument/didChange",
                     "params": {"textDocument": {"uri": uri, "version": 0},
                                "contentChanges": [{"text": text}]}}, separators=(",", ":")).encode()
at = prefix.index(b'"version":0') + len(b'"version":')
prefix2 = prefix.replace(uri.encode(), uri2.encode())
start_rss = peak[0]
t0 = time.monotonic()
for v in range(count):
    b = prefix[:at] + (b"%8d" % (v + 2)) + prefix[at + 1:]
    if two and v % 2:
        b = prefix2[:at] + (b"%8d" % (v + 2)) + prefix2[at + 1:]
    p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(b) + b)
p.stdin.flush()
t1 = time.monotonic()
send({"jsonrpc": "2.0", "id": 3, "method": "textDocument/documentSymbol",
      "params": {"textDocument": {"uri": uri}}})
p.stdin.flush()
t_sent = time.monotonic()
t_answer, m = wait(3)
stop[0] = True
n = len(m.get("result", []))
print("messages %d of %d bytes: written in %.1f s; answer %.3f s after the flood's end; "
      "%d symbols; peak RSS %.1f MB (%.1f MB before the flood)"
      % (count, len(prefix), t1 - t0, t_answer - t1, n, peak[0] / 1024, start_rss / 1024))
send({"jsonrpc": "2.0", "id": 4, "method": "shutdown"})
send({"jsonrpc": "2.0", "method": "exit"})
p.stdin.close()
print("exit", p.wait())
