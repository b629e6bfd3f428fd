"""The texts the game can show the player, gathered from where they are written: every msgid and
msgstr of the translations (resources/locale/*.po and the template), and every string literal in
the game's C++ sources (texts drawn untranslated, such as the access point's star). The web page
cuts its fonts down to the characters these use (scripts/web/stage-data); tests/web checks that
every one of them is drawn with a glyph of the cut fonts.
"""
import glob
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LOCALE_DIR = os.path.join(ROOT, 'resources', 'locale')
# The program's own sources (the tools that bake the bundle draw nothing at run time).
SOURCE_DIRS = ['app', 'platform', 'state', 'scenes', 'levels', 'birds']

_PO_ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}


def _po_string(quoted):
    """The text of one "..." of a .po file."""
    out = []
    i = 0
    body = quoted[1:-1]
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            out.append(_PO_ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def po_texts(path):
    """Every msgid, msgid_plural and msgstr of one .po file (continuation lines joined)."""
    texts = []
    current = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            keyword = re.match(r'^(msgid|msgid_plural|msgstr(\[\d+\])?|msgctxt)\s+(".*")$', line)
            if keyword:
                if current is not None:
                    texts.append(current)
                current = _po_string(keyword.group(3)) if not keyword.group(1).startswith('msgctxt') else None
            elif line.startswith('"') and current is not None:
                current += _po_string(line)
            elif not line or line.startswith('#'):
                if current is not None:
                    texts.append(current)
                current = None
    if current is not None:
        texts.append(current)
    return [text for text in texts if text]


def translation_files(locale_dir=LOCALE_DIR):
    return sorted(glob.glob(os.path.join(locale_dir, '*.po')) + glob.glob(os.path.join(locale_dir, '*.pot')))


def _escape(text, i, out):
    """Decodes the escape at text[i] (just after the backslash) into bytes; returns the next index."""
    c = text[i]
    simple = {'n': b'\n', 't': b'\t', 'r': b'\r', 'a': b'\a', 'b': b'\b', 'f': b'\f', 'v': b'\v',
              '\\': b'\\', '"': b'"', "'": b"'", '?': b'?'}
    if c in 'uU':
        width = 4 if c == 'u' else 8
        out += chr(int(text[i + 1:i + 1 + width], 16)).encode('utf-8')
        return i + 1 + width
    if c == 'x':
        digits = re.match(r'[0-9A-Fa-f]+', text[i + 1:]).group(0)
        out.append(int(digits, 16) & 0xFF)
        return i + 1 + len(digits)
    if c in '01234567':
        digits = re.match(r'[0-7]{1,3}', text[i:]).group(0)
        out.append(int(digits, 8) & 0xFF)
        return i + len(digits)
    out += simple.get(c) or c.encode('utf-8')
    return i + 1


def cpp_literals(text):
    """The string literals of one C++ source, decoded (comments and character literals skipped)."""
    literals = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            i = n if end < 0 else end + 2
        elif c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == '_')):
            # A character literal ('"' among them); a quote after a digit is a digit separator.
            i += 1
            while i < n and text[i] != "'":
                i += 2 if text[i] == '\\' else 1
            i += 1
        elif c == '"':
            raw = re.search(r'(?:u8|u|U|L)?R$', text[max(0, i - 3):i])
            if raw:
                delimiter = re.match(r'[^(\s]*', text[i + 1:]).group(0)
                start = i + 2 + len(delimiter)
                end = text.find(')' + delimiter + '"', start)
                end = n if end < 0 else end
                literals.append(text[start:end])
                i = end + len(delimiter) + 2
                continue
            out = bytearray()
            i += 1
            while i < n and text[i] != '"':
                if text[i] == '\\':
                    i = _escape(text, i + 1, out)
                else:
                    out += text[i].encode('utf-8')
                    i += 1
            i += 1
            literals.append(out.decode('utf-8', errors='replace'))
        else:
            i += 1
    return literals


def source_files(root=ROOT):
    files = []
    for folder in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            files += [os.path.join(dirpath, name) for name in names if name.endswith(('.cpp', '.h'))]
    return sorted(files)


def player_texts(root=ROOT):
    """(where, text) for every text the game may show: the translations' and the sources' literals."""
    found = []
    for path in translation_files(os.path.join(root, 'resources', 'locale')):
        found += [(os.path.relpath(path, root), text) for text in po_texts(path)]
    for path in source_files(root):
        with open(path, encoding='utf-8') as f:
            found += [(os.path.relpath(path, root), text) for text in cpp_literals(f.read())]
    return found


def characters(texts):
    """The printable characters of `texts`, sorted by code point."""
    return sorted({c for text in texts for c in text if ord(c) >= 0x20 and ord(c) != 0x7F})
