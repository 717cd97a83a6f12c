#!/usr/bin/env python3
"""Writes the encrypted-file fixtures under tests/fixtures/crypto/ and the envelope fuzz seeds
under tests/fuzz/envelope/.

An implementation independent of ours (Python's hashlib and the cryptography package) builds
every file from fixed passwords, salts, nonces and keys, so the output is the same on every run.
manifest.json lists what each file must do when our code reads it.

Usage: tools/make_crypto_fixtures.py [repository root]
"""

import base64
import hashlib
import json
import os
import struct
import sys
import unicodedata

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

ENVELOPE_MAGIC = b"TOBARU-ENC-3"
V1_MAGIC = b"QUORVANEENC1"
V2_MAGIC = b"QUORVANEENC2"
SLOT_CONTEXT = b"quorvane-passphrase-slot-v1"
KDF = "PBKDF2-HMAC-SHA256"

PASSWORD = "correct horse battery staple"
PLAINTEXT = (b'{"accounts":[],"categories":[],"currencyCode":"CAD","payee":"Caf\xc3\xa9 / Bistro",'
             b'"transactions":[],"version":1}')


def fixed(label, size):
    """Deterministic bytes standing in for random ones."""
    out = b""
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(f"{label}/{counter}".encode()).digest()
        counter += 1
    return out[:size]


def derive(password, salt, iterations):
    return hashlib.pbkdf2_hmac("sha256", unicodedata.normalize("NFC", password).encode("utf-8"), salt,
                               iterations, 32)


def seal(key, nonce, plaintext, aad):
    return nonce + AESGCM(key).encrypt(nonce, plaintext, aad)


def header_json(header, escape_slash=True, extra=None):
    fields = dict(header)
    if extra:
        fields.update(extra)
    text = json.dumps(fields, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
    if escape_slash:
        text = text.replace("/", "\\/")
    return text.encode("utf-8")


def envelope_header(salt, iterations=10_000, version=3, kdf=KDF):
    return {"iterations": iterations, "kdf": kdf, "salt": base64.b64encode(salt).decode(), "version": version}


def frame(magic, header_bytes):
    return magic + struct.pack(">I", len(header_bytes)) + header_bytes


def envelope(label, password=PASSWORD, salt=None, iterations=10_000, header_bytes=None, plaintext=PLAINTEXT):
    """A sealed envelope and the key it was sealed under."""
    salt = salt if salt is not None else fixed(label + "/salt", 16)
    if header_bytes is None:
        header_bytes = header_json(envelope_header(salt, iterations))
    key = derive(password, salt, iterations)
    aad = frame(ENVELOPE_MAGIC, header_bytes)
    return aad + seal(key, fixed(label + "/nonce", 12), plaintext, aad), key


def padded_header(salt, length):
    """A valid header padded with an unknown key to exactly length bytes."""
    base = header_json(envelope_header(salt), extra={"padding": ""})
    text = header_json(envelope_header(salt), extra={"padding": "x" * (length - len(base))})
    assert len(text) == length
    return text


def salt_with_slash():
    for counter in range(1000):
        salt = fixed(f"slash/{counter}", 16)
        if "/" in base64.b64encode(salt).decode():
            return salt
    raise RuntimeError("no salt with a slash")


def v2_header(slot=None, extra=None):
    fields = {}
    if slot is not None:
        fields["passphrase"] = slot
    if extra:
        fields.update(extra)
    return json.dumps(fields, sort_keys=True, separators=(",", ":")).replace("/", "\\/").encode()


def make_slot(label, passphrase, data_key, iterations=10_000, salt=None, kdf=KDF, wrapped=None):
    salt = salt if salt is not None else fixed(label + "/slot-salt", 16)
    if wrapped is None:
        kek = derive(passphrase, salt, iterations)
        wrapped = seal(kek, fixed(label + "/slot-nonce", 12), data_key, SLOT_CONTEXT)
    return {"iterations": iterations, "kdf": kdf, "salt": base64.b64encode(salt).decode(),
            "wrappedKey": base64.b64encode(wrapped).decode()}


def v1(label, data_key, plaintext=PLAINTEXT):
    return V1_MAGIC + seal(data_key, fixed(label + "/nonce", 12), plaintext, V1_MAGIC)


def v2(label, data_key, header_bytes, plaintext=PLAINTEXT):
    aad = frame(V2_MAGIC, header_bytes)
    return aad + seal(data_key, fixed(label + "/nonce", 12), plaintext, aad)


def flip(data, offset):
    out = bytearray(data)
    out[offset] ^= 0x01
    return bytes(out)


def swap_base64_char(data, offset):
    """Another Base64 letter in place of one, so the header stays readable but says otherwise."""
    out = bytearray(data)
    out[offset] = ord("A") if out[offset] != ord("A") else ord("B")
    return bytes(out)


class Fixtures:
    def __init__(self):
        self.files = {}
        self.cases = []

    def file(self, name, data):
        assert name not in self.files
        self.files[name] = data
        return name

    def case(self, name, file, op, expect, **fields):
        entry = {"name": name, "file": file, "op": op, "expect": expect}
        for key, value in fields.items():
            if isinstance(value, bytes):
                value = value.hex()
            entry[key] = value
        self.cases.append(entry)


def build():
    fx = Fixtures()
    fx.file("plaintext.json", PLAINTEXT)

    # The current envelope.
    data, key = envelope("valid")
    valid = fx.file("envelope-valid.bin", data)
    fx.case("opens with its password", valid, "decryptPassword", "ok", password=PASSWORD, keyHex=key)
    fx.case("opens with its key", valid, "decryptKey", "ok", keyHex=key)
    fx.case("wrong password", valid, "decryptPassword", "wrongPassword", password=PASSWORD + "!")
    fx.case("empty password is only wrong", valid, "decryptPassword", "wrongPassword", password="")
    fx.case("wrong key", valid, "decryptKey", "wrongPassword", keyHex=fixed("other key", 32))

    composed = "Caf\u00e9 cr\u00e8me"
    data, key = envelope("nfc", password=composed)
    nfc = fx.file("envelope-nfc.bin", data)
    fx.case("decomposed password opens a composed file", nfc, "decryptPassword", "ok",
            password=unicodedata.normalize("NFD", composed), keyHex=key)

    data, _ = envelope("empty plaintext", plaintext=b"")
    fx.case("empty plaintext (28 bytes after the header)", fx.file("envelope-empty-plaintext.bin", data),
            "decryptPassword", "ok", password=PASSWORD, plaintext="")

    for length, expect in ((16_384, "ok"), (16_385, "damaged")):
        salt = fixed(f"header {length}/salt", 16)
        data, key = envelope(f"header {length}", salt=salt, header_bytes=padded_header(salt, length))
        fx.case(f"header length {length}", fx.file(f"envelope-header-{length}.bin", data), "decryptPassword",
                expect, password=PASSWORD)

    # Counts and salt sizes at and beyond each bound. The slow 10,000,000 count is opened with its
    # key, its derivation checked here rather than repeated by every test run.
    for iterations, expect in ((9_999, "damaged"), (10_000, "ok"), (10_000_000, "ok"), (10_000_001, "damaged")):
        salt = fixed(f"iterations {iterations}/salt", 16)
        header = header_json(envelope_header(salt, iterations))
        key = derive(PASSWORD, salt, iterations) if expect == "ok" else fixed("unused key", 32)
        aad = frame(ENVELOPE_MAGIC, header)
        data = aad + seal(key, fixed(f"iterations {iterations}/nonce", 12), PLAINTEXT, aad)
        name = fx.file(f"envelope-iterations-{iterations}.bin", data)
        if iterations == 10_000_000:
            fx.case(f"{iterations} iterations", name, "decryptKey", "ok", keyHex=key)
        else:
            fx.case(f"{iterations} iterations", name, "decryptPassword", expect, password=PASSWORD)
    for size, expect in ((15, "damaged"), (16, "ok"), (64, "ok"), (65, "damaged")):
        data, _ = envelope(f"salt {size}", salt=fixed(f"salt {size}", size))
        fx.case(f"{size}-byte salt", fx.file(f"envelope-salt-{size}.bin", data), "decryptPassword", expect,
                password=PASSWORD)

    salt = salt_with_slash()
    for escaped in (True, False):
        header = header_json(envelope_header(salt), escape_slash=escaped)
        assert (b"\\/" in header) == escaped
        data, key = envelope("slash", salt=salt, header_bytes=header)
        form = "escaped" if escaped else "plain"
        fx.case(f"slash in the salt, {form}", fx.file(f"envelope-slash-{form}.bin", data), "decryptPassword", "ok",
                password=PASSWORD, keyHex=key)

    salt = fixed("unknown keys/salt", 16)
    header = header_json(envelope_header(salt),
                         extra={"comment": "made elsewhere", "nested": {"a": [1, 2.5, None, True]}, "zzz": None})
    data, _ = envelope("unknown keys", salt=salt, header_bytes=header)
    fx.case("unknown header keys are ignored", fx.file("envelope-unknown-keys.bin", data), "decryptPassword", "ok",
            password=PASSWORD)

    salt = fixed("spaced/salt", 16)
    header = json.dumps(envelope_header(salt), indent=2).encode()
    data, _ = envelope("spaced", salt=salt, header_bytes=header)
    fx.case("header with other key order and spacing", fx.file("envelope-spaced.bin", data), "decryptPassword", "ok",
            password=PASSWORD)

    def bad_header(name, header_bytes, description):
        aad = frame(ENVELOPE_MAGIC, header_bytes)
        data = aad + seal(fixed("bad key", 32), fixed(name + "/nonce", 12), PLAINTEXT, aad)
        fx.case(description, fx.file(f"envelope-{name}.bin", data), "decryptPassword", "damaged", password=PASSWORD)

    salt = fixed("bad/salt", 16)
    bad_header("version-2", header_json(envelope_header(salt, version=2)), "version 2")
    bad_header("kdf-lowercase", header_json(envelope_header(salt, kdf=KDF.lower())), "kdf in lower case")
    missing = envelope_header(salt)
    del missing["version"]
    bad_header("missing-version", header_json(missing), "header without version")
    bad_header("iterations-float", header_json(envelope_header(salt), extra={"iterations": 10000.5}),
               "fractional iterations")
    bad_header("iterations-string", header_json(envelope_header(salt), extra={"iterations": "10000"}),
               "iterations as text")
    bad_header("iterations-huge", header_json(envelope_header(salt), extra={"iterations": 2**64}),
               "iterations beyond 64 bits")
    bad_header("salt-unpadded", header_json(envelope_header(salt), extra={"salt": base64.b64encode(salt).decode()
                                                                          .rstrip("=")}), "unpadded Base64 salt")
    bad_header("salt-not-base64", header_json(envelope_header(salt), extra={"salt": "!!!!" * 6}), "salt not Base64")
    bad_header("header-array", b"[1,2,3]", "header is an array")
    bad_header("header-trailing", header_json(envelope_header(salt)) + b"{}", "text after the header object")
    bad_header("header-invalid-utf8", header_json(envelope_header(salt), extra={"x": "\u00e9"}).replace(
        "\u00e9".encode(), b"\xc3\x28"), "header not UTF-8")
    bad_header("header-empty", b"", "empty header")

    # Lengths around the end of the header.
    header = header_json(envelope_header(fixed("short/salt", 16)))
    for after, expect in ((0, "damaged"), (1, "wrongPassword"), (27, "wrongPassword")):
        data = frame(ENVELOPE_MAGIC, header) + fixed(f"after {after}", after)
        fx.case(f"{after} bytes after the header", fx.file(f"envelope-after-header-{after}.bin", data),
                "decryptPassword", expect, password=PASSWORD)
    fx.case("magic alone", fx.file("envelope-magic-only.bin", ENVELOPE_MAGIC), "decryptPassword", "damaged",
            password=PASSWORD)
    fx.case("magic and part of the length", fx.file("envelope-15-bytes.bin", ENVELOPE_MAGIC + b"\0\0\0"),
            "decryptPassword", "damaged", password=PASSWORD)
    fx.case("length field beyond the file", fx.file("envelope-length-beyond.bin",
                                                    ENVELOPE_MAGIC + struct.pack(">I", 4000) + b"{}"),
            "decryptPassword", "damaged", password=PASSWORD)
    fx.case("length field at its maximum", fx.file("envelope-length-max.bin",
                                                  ENVELOPE_MAGIC + b"\xff\xff\xff\xff" + b"{}" * 20),
            "decryptPassword", "damaged", password=PASSWORD)

    # One flipped byte in each region of a good file.
    data, key = envelope("tamper")
    header_length = struct.unpack(">I", data[12:16])[0]
    header_bytes = data[16:16 + header_length]
    body = 16 + header_length
    salt_at = 16 + header_bytes.index(b'"salt":"') + len(b'"salt":"') + 2
    digits_at = 16 + header_bytes.index(b'"iterations":') + len(b'"iterations":') + 4
    regions = [
        ("magic", 3, "notEncrypted"),
        ("length", 15, "damaged"),
        ("header-brace", 16, "damaged"),
        ("header-salt", salt_at, "wrongPassword"),
        ("header-iterations", digits_at, "wrongPassword"),
        ("nonce", body + 5, "wrongPassword"),
        ("ciphertext", body + 12 + 10, "wrongPassword"),
        ("tag", len(data) - 1, "wrongPassword"),
    ]
    for region, offset, expect in regions:
        tampered = swap_base64_char(data, offset) if region == "header-salt" else flip(data, offset)
        name = fx.file(f"envelope-tampered-{region}.bin", tampered)
        fx.case(f"tampered {region}", name, "decryptPassword", expect, password=PASSWORD)
        if expect == "wrongPassword" and not region.startswith("header"):
            fx.case(f"tampered {region}, with the key", name, "decryptKey", expect, keyHex=key)

    fx.case("plain JSON is not encrypted", "plaintext.json", "decryptPassword", "notEncrypted", password=PASSWORD)

    # The older layouts.
    data_key = fixed("legacy data key", 32)
    passphrase = "M\u00fcller recovery words"

    v1_file = fx.file("legacy-v1.bin", v1("v1", data_key))
    fx.case("V1 opens with the keyring key", v1_file, "legacyKey", "ok", keyHex=data_key)
    fx.case("V1 with another key", v1_file, "legacyKey", "legacyKeyUnavailable", keyHex=fixed("other", 32))
    fx.case("V1 has no recovery passphrase", v1_file, "hasRecovery", "false")
    fx.case("V1 given a passphrase", v1_file, "legacyPassphrase", "damaged", password=passphrase)
    fx.case("V1 of the magic alone", fx.file("legacy-v1-magic-only.bin", V1_MAGIC), "legacyKey",
            "legacyKeyUnavailable", keyHex=data_key)
    fx.case("V1 tampered", fx.file("legacy-v1-tampered.bin", flip(v1("v1", data_key), 40)), "legacyKey",
            "legacyKeyUnavailable", keyHex=data_key)
    # A V1 box is sealed over the magic alone, so it does not open behind a V2 header.
    moved = frame(V2_MAGIC, b"{}") + v1("v1", data_key)[12:]
    fx.case("V1 body behind a V2 header", fx.file("legacy-v1-body-in-v2.bin", moved), "legacyKey",
            "legacyKeyUnavailable", keyHex=data_key)

    slot = make_slot("v2", passphrase, data_key)
    v2_file = fx.file("legacy-v2-slot.bin", v2("v2", data_key, v2_header(slot, extra={"note": "x"})))
    fx.case("V2 opens with the keyring key", v2_file, "legacyKey", "ok", keyHex=data_key)
    fx.case("V2 opens with the recovery passphrase", v2_file, "legacyPassphrase", "ok", password=passphrase)
    fx.case("V2 opens with the passphrase decomposed", v2_file, "legacyPassphrase", "ok",
            password=unicodedata.normalize("NFD", passphrase))
    fx.case("V2 with a wrong passphrase", v2_file, "legacyPassphrase", "wrongPassword", password="Muller")
    fx.case("V2 has a recovery passphrase", v2_file, "hasRecovery", "true")
    fx.case("V2 tampered body", fx.file("legacy-v2-tampered.bin", flip(v2("v2", data_key, v2_header(slot)), -3)),
            "legacyKey", "legacyKeyUnavailable", keyHex=data_key)

    no_slot = fx.file("legacy-v2-no-slot.bin", v2("v2 no slot", data_key, b"{}"))
    fx.case("V2 without a slot opens with the key", no_slot, "legacyKey", "ok", keyHex=data_key)
    fx.case("V2 without a slot has no passphrase", no_slot, "hasRecovery", "false")
    fx.case("V2 without a slot given a passphrase", no_slot, "legacyPassphrase", "damaged", password=passphrase)
    null_slot = fx.file("legacy-v2-null-slot.bin", v2("v2 null slot", data_key, b'{"passphrase":null}'))
    fx.case("V2 with a null slot", null_slot, "hasRecovery", "false")

    garbage = fx.file("legacy-v2-garbage-header.bin", v2("v2 garbage", data_key, b"\x00not json at all{"))
    fx.case("V2 with a garbage header opens with the key", garbage, "legacyKey", "ok", keyHex=data_key)
    fx.case("V2 with a garbage header has no passphrase", garbage, "hasRecovery", "false")
    fx.case("V2 with a garbage header given a passphrase", garbage, "legacyPassphrase", "damaged",
            password=passphrase)
    partial = fx.file("legacy-v2-partial-slot.bin",
                      v2("v2 partial", data_key, b'{"passphrase":{"kdf":"PBKDF2-HMAC-SHA256","iterations":10000}}'))
    fx.case("V2 with an incomplete slot has no passphrase", partial, "hasRecovery", "false")
    fx.case("V2 with an incomplete slot opens with the key", partial, "legacyKey", "ok", keyHex=data_key)

    for length, expect in ((65_536, "ok"), (65_537, "damaged")):
        base = v2_header(slot, extra={"padding": ""})
        header = v2_header(slot, extra={"padding": "y" * (length - len(base))})
        assert len(header) == length
        name = fx.file(f"legacy-v2-header-{length}.bin", v2(f"v2 {length}", data_key, header))
        fx.case(f"V2 header length {length}", name, "legacyKey", expect, keyHex=data_key)
    fx.case("V2 ending after its header", fx.file("legacy-v2-nothing-after.bin", frame(V2_MAGIC, b"{}")), "legacyKey",
            "damaged", keyHex=data_key)
    fx.case("V2 shorter than its length field", fx.file("legacy-v2-14-bytes.bin", V2_MAGIC + b"\0\0"), "legacyKey",
            "damaged", keyHex=data_key)
    fx.case("V2 shorter than its length field has no passphrase", "legacy-v2-14-bytes.bin", "hasRecovery", "false")

    for iterations, expect in ((9_999, "damaged"), (10_000_001, "damaged")):
        bounded = make_slot(f"v2 {iterations}", passphrase, data_key, iterations=iterations,
                            wrapped=fixed("wrapped", 60))
        name = fx.file(f"legacy-v2-slot-iterations-{iterations}.bin",
                       v2(f"v2 {iterations}", data_key, v2_header(bounded)))
        fx.case(f"V2 slot with {iterations} iterations has a passphrase", name, "hasRecovery", "true")
        fx.case(f"V2 slot with {iterations} iterations", name, "legacyPassphrase", expect, password=passphrase)
    for size in (15, 65):
        bounded = make_slot(f"v2 salt {size}", passphrase, data_key, salt=fixed(f"v2 salt {size}", size),
                            wrapped=fixed("wrapped", 60))
        name = fx.file(f"legacy-v2-slot-salt-{size}.bin", v2(f"v2 salt {size}", data_key, v2_header(bounded)))
        fx.case(f"V2 slot with a {size}-byte salt", name, "legacyPassphrase", "damaged", password=passphrase)
    bounded = make_slot("v2 kdf", passphrase, data_key, kdf="PBKDF2-HMAC-SHA1", wrapped=fixed("wrapped", 60))
    name = fx.file("legacy-v2-slot-kdf.bin", v2("v2 kdf", data_key, v2_header(bounded)))
    fx.case("V2 slot with another kdf", name, "legacyPassphrase", "damaged", password=passphrase)
    short = make_slot("v2 short", passphrase, data_key, wrapped=fixed("wrapped", 27))
    name = fx.file("legacy-v2-slot-short-wrap.bin", v2("v2 short", data_key, v2_header(short)))
    fx.case("V2 slot whose wrapped key is too short", name, "legacyPassphrase", "wrongPassword", password=passphrase)

    # Data keys of every length AES-GCM allows open; other lengths do not.
    for size, expect in ((16, "ok"), (24, "ok"), (31, "legacyKeyUnavailable"), (33, "legacyKeyUnavailable"),
                         (0, "legacyKeyUnavailable")):
        sized_key = fixed(f"data key {size}", size)
        body_key = sized_key if expect == "ok" else data_key
        name = fx.file(f"legacy-v2-data-key-{size}.bin",
                       v2(f"v2 key {size}", body_key, v2_header(make_slot(f"v2 key {size}", passphrase, sized_key))))
        fx.case(f"V2 slot holding a {size}-byte data key", name, "legacyPassphrase", expect, password=passphrase)

    fx.case("envelope given to the older reader", valid, "legacyKey", "damaged", keyHex=data_key)
    fx.case("envelope given to the older passphrase reader", valid, "legacyPassphrase", "damaged",
            password=passphrase)
    fx.case("plain JSON given to the older reader", "plaintext.json", "legacyKey", "damaged", keyHex=data_key)
    fx.case("older file given to the envelope reader", v2_file, "decryptPassword", "notEncrypted", password=PASSWORD)

    return fx


FUZZ_SEEDS = [
    "envelope-valid.bin", "envelope-slash-plain.bin", "envelope-unknown-keys.bin", "envelope-after-header-1.bin",
    "envelope-tampered-length.bin", "legacy-v1.bin", "legacy-v2-slot.bin", "legacy-v2-no-slot.bin",
    "legacy-v2-garbage-header.bin", "legacy-v2-slot-iterations-9999.bin", "plaintext.json",
]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    fx = build()
    out = os.path.join(root, "tests", "fixtures", "crypto")
    os.makedirs(out, exist_ok=True)
    for name, data in fx.files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    manifest = {"password": PASSWORD, "plaintext": "plaintext.json", "cases": fx.cases}
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")
    seeds = os.path.join(root, "tests", "fuzz", "envelope")
    os.makedirs(seeds, exist_ok=True)
    for name in FUZZ_SEEDS:
        with open(os.path.join(seeds, name), "wb") as f:
            f.write(fx.files[name])
    print(f"{len(fx.files)} files, {len(fx.cases)} cases")


if __name__ == "__main__":
    main()
