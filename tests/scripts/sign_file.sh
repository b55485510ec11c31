#!/bin/sh
# Writes FILE.sig: the detached Ed25519 signature of FILE by KEY, in Base64 on one line.
# Usage: sign_file.sh KEY FILE
set -eu
openssl pkeyutl -sign -inkey "$1" -rawin -in "$2" | base64 -w0 > "$2.sig"
