#!/usr/bin/python3
"""The web site's versions come from its content (scripts/web/finish-site): a rebuild with nothing
changed is the same site, whatever random package id the file packager wrote this time, and a
change renames only the files it touched (and the loader and the offline worker, which list them),
so a returning player downloads only those.

Skipped (status 77) where gzip or brotli is missing (scripts/web/install-packages installs them).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FINISH = os.path.join(ROOT, 'scripts', 'web', 'finish-site')

if not shutil.which('gzip') or not shutil.which('brotli'):
    print('site_version_test: skipped: gzip and brotli are needed')
    sys.exit(77)

# A small site as the build puts it together, before finish-site.
FILES = {
    'index.html': b'<!doctype html><script src="loader.js"></script>',
    'nestovo.js': b'var Module; // the program',
    'nestovo.wasm': b'\0asm\1\0\0\0',
    'nestovo-data.js': b'loadPackage({"files": [], "remote_package_size": 4, "package_uuid": "%s"});',
    'nestovo.data': b'data',
    'nestovo-level-data.js': b'loadPackage({"files": [], "remote_package_size": 5, "package_uuid": "%s"});',
    'nestovo-level.data': b'level',
    'nestovo-later-data.js': b'loadPackage({"files": [], "remote_package_size": 5, "package_uuid": "%s"});',
    'nestovo-later.data': b'later',
    'manifest.webmanifest': b'{"name": "Nestovo"}',
    'icon-192.png': b'png192',
    'icon-512.png': b'png512',
    'icon-maskable-512.png': b'maskable',
    'apple-touch-icon.png': b'touch',
}


def build(folder, package_id, changes=None):
    """Lays the site out as a build would (the packager's id as given) and finishes it."""
    os.makedirs(folder, exist_ok=True)
    for name, content in FILES.items():
        if name in ('nestovo-data.js', 'nestovo-level-data.js', 'nestovo-later-data.js'):
            content = content % package_id.encode()
        content = (changes or {}).get(name, content)
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(content)
    out = subprocess.run([sys.executable, FINISH, folder], check=True, capture_output=True, text=True).stdout
    return re.search(r'version ([0-9a-f]+)', out).group(1)


def listed(folder):
    """The file versions the offline worker holds."""
    with open(os.path.join(folder, 'sw.js')) as f:
        return json.loads(re.search(r'var FILES = (\{.*?\});', f.read()).group(1))


class SiteVersion(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.first = os.path.join(self.folder.name, 'first')
        self.version = build(self.first, 'a9c3e7b2-0000-4000-8000-000000000001')

    def tearDown(self):
        self.folder.cleanup()

    def test_a_rebuild_with_nothing_changed_is_the_same_site(self):
        again = os.path.join(self.folder.name, 'again')
        self.assertEqual(self.version, build(again, '5d0f12aa-0000-4000-8000-000000000002'),
                         'the packager\'s random id must not make a new version')
        for name in sorted(os.listdir(self.first)):
            with self.subTest(name), open(os.path.join(self.first, name), 'rb') as a, \
                    open(os.path.join(again, name), 'rb') as b:
                self.assertEqual(a.read(), b.read())

    def test_a_change_renames_only_what_it_touched(self):
        cases = [
            ('the program', {'nestovo.js': b'var Module; // the program, mended'}, {'nestovo.js'}),
            ('the data and its index', {'nestovo.data': b'more', 'nestovo-data.js': b'loadPackage({})'},
             {'nestovo.data', 'nestovo-data.js'}),
            # Its id is the data's hash: the later part's index changes with it, the first part's not.
            ('the later levels\' data', {'nestovo-later.data': b'later, mended'},
             {'nestovo-later.data', 'nestovo-later-data.js'}),
            ('the page', {'index.html': b'<!doctype html><title>Nestovo</title><script src="loader.js"></script>'},
             {'index.html'}),
        ]
        before = listed(self.first)
        for what, changes, touched in cases:
            with self.subTest(what):
                folder = os.path.join(self.folder.name, what.replace(' ', '-'))
                version = build(folder, 'ffffffff-0000-4000-8000-000000000003', changes)
                self.assertNotEqual(self.version, version)
                after = listed(folder)
                renamed = {name for name in after if after[name] != before[name]}
                # The loader lists every file's version, so it changes with any of them.
                self.assertEqual(touched | {'loader.js'}, renamed)

    def test_each_file_is_precompressed_and_the_page_asks_for_versioned_names(self):
        with open(os.path.join(self.first, 'loader.js')) as f:
            loader = f.read()
        self.assertIsNone(re.search(r'@[A-Z_]+@', loader), 'a placeholder left in the loader')
        files = json.loads(re.search(r'var FILES = (\{.*?\});', loader).group(1))
        self.assertEqual(set(FILES), set(files))
        for name in ('index.html', 'nestovo.js', 'nestovo.wasm', 'nestovo.data', 'loader.js', 'sw.js'):
            for suffix, command in (('.gz', ['gzip', '-dc']), ('.br', ['brotli', '-dc'])):
                with self.subTest(name + suffix):
                    unpacked = subprocess.run(command + [os.path.join(self.first, name + suffix)],
                                              check=True, capture_output=True).stdout
                    with open(os.path.join(self.first, name), 'rb') as f:
                        self.assertEqual(f.read(), unpacked)


if __name__ == '__main__':
    unittest.main()
