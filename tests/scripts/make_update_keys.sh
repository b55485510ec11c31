#!/bin/sh
# Throw-away keys for the self-update tests, written to DIR: an authority (ca.pem), a server
# certificate for 127.0.0.1 signed by it (server.pem, server.key), and an Ed25519 signing key
# (signing.pem) with its public key's 32 raw bytes in Base64 (signing.pub).
# Usage: make_update_keys.sh DIR
set -eu
cd "$1"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj "/CN=plok test authority" -keyout ca.key -out ca.pem 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem 2>/dev/null
openssl genpkey -algorithm ed25519 -out signing.pem
openssl pkey -in signing.pem -pubout -outform DER | tail -c 32 | base64 > signing.pub
