#!/usr/bin/env python3
"""Makes the page as one HTML file that plays when opened from disk.

Usage: make_single_file.py OUTPUT.html INDEX.html NAME=PATH...

Every <script src>, <link rel=stylesheet> and <link rel=icon> of INDEX that names NAME gets
the bytes of PATH inline: the script and the style as text, the icon as a data: URL. NAME=
with no PATH leaves that element out (the manifest, the service worker's registration). A
Content-Security-Policy in a <meta> is left out too, as it would forbid the inline scripts.
Any other file the page would still load stops the build, so the output needs nothing else.
"""
import base64
import mimetypes
import pathlib
import re
import sys

# An element that may name a file, with the end of its line.
ELEMENT = re.compile(r'<(script|link)\b([^>]*)>(?:</script>)?(\n?)', re.IGNORECASE)
POLICY = re.compile(r'<meta\s[^>]*http-equiv="content-security-policy"[^>]*>\n?', re.IGNORECASE)
ATTRIBUTE = re.compile(r'([\w-]+)="([^"]*)"')
REFERENCE = re.compile(r'\b(?:src|href)="(?!data:|#)([^"]*)"', re.IGNORECASE)


def escape_script(text):
    """A script that cannot end its element early: "</script" would, and so might "<!--" (by
    the parser's escaped states), so their "<" is written \\x3C, which means the same in the
    strings, templates and regular expressions where such text can stand, and in comments."""
    return re.sub(r'<(?=/script|!--)', r'\\x3C', text, flags=re.IGNORECASE)


def escape_style(text):
    """A style sheet in which "</style" cannot end its element early: "\\/" means "/"."""
    return re.sub(r'</(?=style)', r'<\\/', text, flags=re.IGNORECASE)


def inline(match, files):
    """The element with its file inside, '' to leave it out, or None when it names none."""
    tag = match.group(1).lower()
    attributes = {k.lower(): v for k, v in ATTRIBUTE.findall(match.group(2))}
    name = attributes.get('src' if tag == 'script' else 'href')
    if name not in files:
        return None
    path = files[name]
    if path is None:
        return ''
    rel = attributes.get('rel', '').lower().split()
    end = match.group(3)
    if tag == 'script':
        return f'<script>{escape_script(path.read_text(encoding="utf-8"))}</script>{end}'
    if 'stylesheet' in rel:
        return f'<style>{escape_style(path.read_text(encoding="utf-8"))}</style>{end}'
    if 'icon' in rel:
        kind = mimetypes.guess_type(name)[0] or 'application/octet-stream'
        data = base64.b64encode(path.read_bytes()).decode()
        return match.group(0).replace(f'"{name}"', f'"data:{kind};base64,{data}"')
    sys.exit(f'make_single_file.py: cannot inline {match.group(0).strip()}')


def main(output, index, pairs):
    files = {}
    for pair in pairs:
        name, sep, path = pair.partition('=')
        if not sep or not name:
            sys.exit(f'make_single_file.py: bad file {pair!r}')
        files[name] = pathlib.Path(path) if path else None

    html = POLICY.sub('', pathlib.Path(index).read_text(encoding='utf-8'))
    out, at = [], 0
    for match in ELEMENT.finditer(html):
        kept = inline(match, files)
        # The page's own markup must name no other file; what was inlined is not looked at.
        for text in (html[at:match.start()], match.group(0) if kept is None else ''):
            left = REFERENCE.search(text)
            if left:
                sys.exit(f'make_single_file.py: {index} would still load {left.group(1)}')
        out += [html[at:match.start()], match.group(0) if kept is None else kept]
        at = match.end()
    left = REFERENCE.search(html[at:])
    if left:
        sys.exit(f'make_single_file.py: {index} would still load {left.group(1)}')
    out.append(html[at:])
    pathlib.Path(output).write_text(''.join(out), encoding='utf-8')


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
