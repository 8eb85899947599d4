#!/usr/bin/env bash
# Starts corvella-dealserver on the web build's site folder and a deal store, in the
# background, and prints "PID URL" once it accepts connections.
#   Usage: tools/web/serve.sh DEALSERVER SITE STORE [PORT]   (PORT 0 or absent: any free port)
set -euo pipefail
server=$1
site=$2
store=$3
port=${4:-0}
log=$(mktemp)
"$server" --root "$store" --site "$site" --port "$port" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  if url=$(grep -o 'page .* at http://[0-9.:]*/' "$log" | sed 's/.* at //'); [ -n "$url" ]; then
    echo "$pid $url"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
cat "$log" >&2
kill "$pid" 2>/dev/null || true
exit 1
