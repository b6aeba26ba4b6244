#!/usr/bin/env python3
"""Makes the page's served folder: the site's files and the service worker that keeps them.

Usage: make_site.py SITE_DIR SW_TEMPLATE NAME=PATH...

Each PATH is copied to SITE_DIR/NAME; anything else already in SITE_DIR is removed, so the
folder holds exactly what a server needs. SITE_DIR/sw.js is then SW_TEMPLATE with the
build's hash (over the template and every file's name and bytes, so that any change makes a
new cache) and the list of the files, each with its subresource integrity.
"""
import base64
import hashlib
import pathlib
import shutil
import sys

WORKER = 'sw.js'


def main(site_dir, template, pairs):
    site = pathlib.Path(site_dir)
    files = {}
    for pair in pairs:
        name, sep, path = pair.partition('=')
        if not sep or not name or '/' in name or name == WORKER or name in files:
            sys.exit(f'make_site.py: bad file {pair!r}')
        files[name] = pathlib.Path(path).read_bytes()

    site.mkdir(parents=True, exist_ok=True)
    for entry in site.iterdir():
        if entry.name not in files and entry.name != WORKER:
            if entry.is_dir() and not entry.is_symlink():
                shutil.rmtree(entry)
            else:
                entry.unlink()
    for name, data in files.items():
        target = site / name
        if not target.is_file() or target.read_bytes() != data:
            target.write_bytes(data)

    worker = pathlib.Path(template).read_text(encoding='utf-8')
    build = hashlib.sha256(worker.encode())
    listed = []
    for name, data in files.items():
        digest = hashlib.sha256(data).digest()
        build.update(name.encode() + b'\0' + digest)
        listed.append(f"['{name}', 'sha256-{base64.b64encode(digest).decode()}']")

    for placeholder in ("@BUILD_HASH@", "['@SITE_FILES@']"):
        if worker.count(placeholder) != 1:
            sys.exit(f'make_site.py: {template} needs {placeholder} once')
    worker = worker.replace('@BUILD_HASH@', build.hexdigest()[:16])
    worker = worker.replace("['@SITE_FILES@']", '[\n  ' + ',\n  '.join(listed) + ',\n]')
    # Written every time: it is the build's record that the folder is up to date.
    (site / WORKER).write_text(worker, encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
