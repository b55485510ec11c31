#!/bin/sh
# Writes SCRIPT.sig: the Ed25519 signature by KEY of the release text, that is the line
# "plok linux VERSION" followed by the script, in Base64 on one line.
# Usage: sign_release.sh KEY SCRIPT VERSION
set -eu
signed=$(mktemp)
trap 'rm -f "$signed"' EXIT
{ printf 'plok linux %s\n' "$3"; cat "$2"; } > "$signed"
openssl pkeyutl -sign -inkey "$1" -rawin -in "$signed" | base64 -w0 > "$2.sig"
