#!/usr/bin/env bash
# Makes, in the given folder, a certificate authority for local test servers, a server
# certificate for 127.0.0.1 and localhost, and a code-signing certificate whose common name is
# the given publisher (firma); and the same publisher's certificate from an intermediate
# authority of that one, followed by the intermediate's (firma-cadena), as commercial ones come.
# Existing files are kept, but code-signing certificates for another publisher are made anew by
# the same authorities. Nothing here is ever committed.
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
    rm -f servidor.pem intermedia.pem firma.pem
fi

if [ ! -f servidor.pem ]; then
    openssl req -newkey rsa:2048 -nodes -keyout servidor.key -out servidor.csr \
        -subj "/CN=127.0.0.1" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >servidor.ext
    openssl x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
        -sha256 -extfile servidor.ext -out servidor.pem 2>/dev/null
fi

if [ ! -f intermedia.pem ]; then
    openssl req -newkey rsa:2048 -nodes -keyout intermedia.key -out intermedia.csr \
        -subj "/CN=Corvanil autoridad intermedia de pruebas" 2>/dev/null
    printf 'basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n' \
        >intermedia.ext
    openssl x509 -req -in intermedia.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
        -sha256 -extfile intermedia.ext -out intermedia.pem 2>/dev/null
    rm -f firma-cadena.pem
fi

# firma.pem by the authority, firma-cadena.pem by the intermediate one.
for nombre in firma firma-cadena; do
    if [ -f "$nombre.pem" ] && [ "$(openssl x509 -in "$nombre.pem" -noout -subject \
        -nameopt multiline | sed -n 's/^ *commonName *= //p')" != "$editor" ]; then
        rm -f "$nombre.pem"
    fi
    if [ -f "$nombre.pem" ]; then
        continue
    fi
    emisor=ca
    if [ "$nombre" = firma-cadena ]; then
        emisor=intermedia
    fi
    openssl req -newkey rsa:2048 -nodes -keyout "$nombre.key" -out "$nombre.csr" \
        -subj "/CN=$editor" 2>/dev/null
    printf 'extendedKeyUsage=codeSigning\nkeyUsage=digitalSignature\n' >"$nombre.ext"
    openssl x509 -req -in "$nombre.csr" -CA "$emisor.pem" -CAkey "$emisor.key" -CAcreateserial \
        -days 3650 -sha256 -extfile "$nombre.ext" -out "$nombre.pem" 2>/dev/null
    if [ "$emisor" = intermedia ]; then
        cat intermedia.pem >>"$nombre.pem"
    fi
done
rm -f ./*.csr ./*.ext
