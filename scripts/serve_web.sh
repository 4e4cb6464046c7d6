#!/usr/bin/env bash
# Serves build-web/ on 127.0.0.1 (port 8026, or the first argument) and prints the address.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WEB_BUILD_DIR=${WEB_BUILD_DIR:-$ROOT/build-web}
PORT=${1:-8026}
if [[ ! -f $WEB_BUILD_DIR/index.html ]]; then
  echo "Nothing to serve: run bash scripts/build_web.sh first." >&2
  exit 1
fi
echo "http://127.0.0.1:$PORT/"
exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WEB_BUILD_DIR"
