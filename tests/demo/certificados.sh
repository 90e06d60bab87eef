#!/usr/bin/env bash
# Makes, in the given folder, a certificate authority for local test servers, a server
# certificate for 127.0.0.1 and localhost, and a code-signing certificate whose common name is
# the given publisher. Existing files are kept, but a code-signing certificate for another
# publisher is made anew by the same authority. Nothing here is ever committed.
set -euo pipefail
dir=$1
editor=${2:-Corvanil SpA}
mkdir -p "$dir"
cd "$dir"

if [ ! -f ca.pem ] || [ ! -f ca.key ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 -keyout ca.key -out ca.pem \
        -subj "/CN=Corvanil autoridad de pruebas" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    rm -f servidor.pem firma.pem
fi

if [ ! -f servidor.pem ]; then
    openssl req -newkey rsa:2048 -nodes -keyout servidor.key -out servidor.csr \
        -subj "/CN=127.0.0.1" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >servidor.ext
    openssl x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
        -sha256 -extfile servidor.ext -out servidor.pem 2>/dev/null
fi

if [ -f firma.pem ] && [ "$(openssl x509 -in firma.pem -noout -subject -nameopt multiline |
    sed -n 's/^ *commonName *= //p')" != "$editor" ]; then
    rm -f firma.pem
fi
if [ ! -f firma.pem ]; then
    openssl req -newkey rsa:2048 -nodes -keyout firma.key -out firma.csr -subj "/CN=$editor" \
        2>/dev/null
    printf 'extendedKeyUsage=codeSigning\nkeyUsage=digitalSignature\n' >firma.ext
    openssl x509 -req -in firma.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
        -sha256 -extfile firma.ext -out firma.pem 2>/dev/null
fi
rm -f ./*.csr ./*.ext
