#!/usr/bin/env bash
# Authenticode-signs a Windows executable in place: SHA-256, with the certificate chain in
# PLUMBO_SIGN_CERT (PEM) and its private key in PLUMBO_SIGN_KEY (a PEM file, or a PKCS#11 URI with
# PLUMBO_SIGN_PKCS11_MODULE naming the token's module), time-stamped by PLUMBO_SIGN_TIMESTAMP_URL
# when that is set. Fails, leaving the file as it was, when the key does not belong to the
# certificate or osslsigncode fails.
#   bash scripts/sign.sh <file.exe>
set -euo pipefail
file=$1
cert=${PLUMBO_SIGN_CERT:?PLUMBO_SIGN_CERT names no certificate}
key=${PLUMBO_SIGN_KEY:?PLUMBO_SIGN_KEY names no key}
options=(-h sha256 -n Plumbo -certs "$cert")
case "$key" in
    pkcs11:*)
        options+=(-pkcs11module "${PLUMBO_SIGN_PKCS11_MODULE:?a PKCS#11 key needs PLUMBO_SIGN_PKCS11_MODULE}" -key "$key") ;;
    *)
        # The key must be the certificate's own: a signature by another key verifies nowhere.
        [ "$(openssl x509 -in "$cert" -noout -pubkey | openssl pkey -pubin -outform DER | sha256sum)" \
            = "$(openssl pkey -in "$key" -pubout -outform DER | sha256sum)" ] \
            || { echo "sign: the key in $key does not belong to the certificate in $cert" >&2; exit 1; }
        options+=(-key "$key") ;;
esac
[ -z "${PLUMBO_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$PLUMBO_SIGN_TIMESTAMP_URL")
signed=$(mktemp "$file.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"
osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >/dev/null
chmod --reference="$file" "$signed"
mv "$signed" "$file"
