#!/usr/bin/env bash
# The WebAssembly builds of libmpg123 and libjpeg-turbo decode the pack as the native libraries:
# every image's pixels hash the same, the soundtrack has the same length and a seek lands on the
# same frame, and every sample is within one step of the native one (the two builds of the
# decoder's floating-point code round a few samples differently).
# Run in the folder that holds datafile.dat: compare_decoders.sh NATIVE_CHECK WASM_CHECK_JS
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
native=$("$1" "$scratch/native.raw")
wasm=$(node "$2" "$scratch/wasm.raw")
if [[ $(wc -l <<<"$native") -ne 29 ]]; then
  echo "expected a line for each of the pack's 29 entries, got:" >&2
  echo "$native" >&2
  exit 1
fi
if [[ "$native" != "$wasm" ]]; then
  echo "the WebAssembly decoders differ from the native ones:" >&2
  diff <(echo "$native") <(echo "$wasm") >&2 || true
  exit 1
fi
"$1" --compare "$scratch/native.raw" "$scratch/wasm.raw"
