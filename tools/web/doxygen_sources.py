#!/usr/bin/env python3
"""Turns the source pages of a Doxygen HTML tree back into source files.

Debian ships Bullet's full sources only as its Doxygen documentation
(libbullet-dev's html/*_source.html). The browser build compiles Bullet from
them: each page holds one file, a line per <div class="line">, with the file's
folder in the page's navigation path.

    doxygen_sources.py HTML_DIR OUT_DIR [--under src/LinearMath ...] [--ext .cpp]

Writes OUT_DIR/<folder>/<file> for every page whose folder starts with one of
the --under prefixes, and prints the count. Exits non-zero when a page cannot be
read or no page matched.
"""
import argparse
import html
import pathlib
import re
import sys

TITLE = re.compile(r'<div class="title">([^<]+)</div>')
NAV = re.compile(r'<li class="navelem"><a class="el" href="dir_[0-9a-f]+\.html">([^<]+)</a></li>')
LINE = re.compile(r'<div class="line">(.*?)</div>$', re.M)
LINENO = re.compile(r'<a id="l\d+" name="l\d+"></a><span class="lineno">(?:<a [^>]*>)?\s*\d+(?:</a>)?</span>')
TAG = re.compile(r'<[^>]+>')


def page_source(text):
    lines = []
    for raw in LINE.findall(text):
        code = LINENO.sub('', raw, count=1)
        lines.append(html.unescape(TAG.sub('', code)).rstrip())
    return '\n'.join(lines) + '\n'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('html_dir', type=pathlib.Path)
    parser.add_argument('out_dir', type=pathlib.Path)
    parser.add_argument('--under', action='append', default=[])
    parser.add_argument('--ext', action='append', default=[])
    args = parser.parse_args()
    exts = tuple(args.ext or ['.cpp'])
    written = 0
    for page in sorted(args.html_dir.glob('*_source.html')):
        text = page.read_text(encoding='utf-8', errors='strict')
        title = TITLE.search(text)
        if not title:
            sys.exit(f'{page}: no title naming the file')
        name = html.unescape(title.group(1)).strip()
        folder = '/'.join(NAV.findall(text))
        if not name.endswith(exts):
            continue
        if args.under and not any(folder == u or folder.startswith(u + '/') for u in args.under):
            continue
        if '..' in name or '/' in name or '..' in folder.split('/'):
            sys.exit(f'{page}: refusing the path {folder}/{name}')
        target = args.out_dir / folder / name
        target.parent.mkdir(parents=True, exist_ok=True)
        source = page_source(text)
        if source.count('\n') < 2:
            sys.exit(f'{page}: no source lines')
        target.write_text(source, encoding='utf-8')
        written += 1
    if written == 0:
        sys.exit('no source page matched')
    print(written)


if __name__ == '__main__':
    main()
