#!/usr/bin/env python3
"""Writes the backup fixtures under tests/fixtures/backups/: backups in the older encrypted
layouts that hold a real library document, and a plain backup of a newer format version.

Built with the independent implementation of tools/make_crypto_fixtures.py, from fixed keys,
salts and nonces, so the output is the same on every run. The library is
tests/fixtures/library/all-entities.json. manifest.json gives the key and the passphrase.

Usage: tools/make_backup_fixtures.py [repository root]
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_crypto_fixtures as crypto  # noqa: E402

DATA_KEY = crypto.fixed("backup data key", 32)
PASSPHRASE = "older recovery words"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    with open(os.path.join(root, "tests", "fixtures", "library", "all-entities.json"), "rb") as f:
        library = f.read().rstrip(b"\n")
    newer = json.loads(library)
    newer["version"] = 2
    slot = crypto.make_slot("backup v2", PASSPHRASE, DATA_KEY)
    files = {
        "older-v1.quorvane": crypto.v1("backup v1", DATA_KEY, library),
        "older-v2-slot.quorvane": crypto.v2("backup v2", DATA_KEY, crypto.v2_header(slot), library),
        "older-v2-no-slot.quorvane": crypto.v2("backup v2 no slot", DATA_KEY, b"{}", library),
        "newer-version.tobaru": json.dumps(newer, sort_keys=True, separators=(",", ":"),
                                           ensure_ascii=False).encode("utf-8"),
    }
    out = os.path.join(root, "tests", "fixtures", "backups")
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    manifest = {"library": "../library/all-entities.json", "keyHex": DATA_KEY.hex(), "passphrase": PASSPHRASE}
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{len(files)} files")


if __name__ == "__main__":
    main()
