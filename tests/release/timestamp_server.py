"""A throwaway RFC 3161 time-stamping service on 127.0.0.1, for signing tests.

  timestamp_server.py FOLDER [FAILURES]
      answers time-stamp queries, signed with FOLDER/tsa.pem and
      FOLDER/tsa.key by openssl, and writes the port it listens on to
      FOLDER/port once it listens. The first FAILURES queries (default 0)
      get "503 Service Unavailable", as from a service that is busy for a
      moment.
"""

import http.server
import os
import subprocess
import sys

folder = os.path.abspath(sys.argv[1])
failures_left = int(sys.argv[2]) if len(sys.argv) > 2 else 0
config = os.path.join(folder, "tsa.cnf")
with open(config, "w") as out:
    out.write(f"""[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = {folder}/tsa.serial
signer_cert = {folder}/tsa.pem
signer_key = {folder}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
ess_cert_id_alg = sha256
""")
with open(os.path.join(folder, "tsa.serial"), "w") as out:
    out.write("01\n")


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        global failures_left
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if failures_left > 0:
            failures_left -= 1
            self.send_error(503)
            return
        answer = subprocess.run(
            ["openssl", "ts", "-reply", "-config", config, "-queryfile", "/dev/stdin", "-out", "/dev/stdout"],
            input=query, capture_output=True)
        if answer.returncode != 0 or not answer.stdout:
            self.send_error(500, answer.stderr.decode(errors="replace")[:200])
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(answer.stdout)))
        self.end_headers()
        self.wfile.write(answer.stdout)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
with open(os.path.join(folder, "port.new"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.new"), os.path.join(folder, "port"))
server.serve_forever()
