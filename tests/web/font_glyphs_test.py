#!/usr/bin/python3
"""Every text the game can show is drawn with real glyphs of the web page's cut-down fonts: each
msgid and msgstr of the translations and each string literal of the game's sources is laid out
character by character with the cut fonts, as SDL_ttf draws it (one glyph per character from the
font's character map; a character the map lacks becomes the empty box of glyph 0).

Skipped (status 77) where fontTools is not installed (scripts/web/install-packages installs it).
"""
import runpy
import os
import sys
import tempfile
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ among the scripts
sys.path.insert(0, os.path.join(ROOT, 'scripts', 'web'))

try:
    from fontTools.ttLib import TTFont
except ImportError:
    print('font_glyphs_test: skipped: python3-fonttools is not installed')
    sys.exit(77)

import player_texts  # noqa: E402


def load_stage_data():
    # The staging script has no .py ending, so it is run as a file and its names kept.
    path = os.path.join(ROOT, 'scripts', 'web', 'stage-data')
    return types.SimpleNamespace(**runpy.run_path(path, run_name='stage_data'))


stage_data = load_stage_data()


class CutFonts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.unicodes = stage_data.font_unicodes()
        cls.fonts = {}
        for name in stage_data.FONTS:
            target = os.path.join(cls.folder.name, name)
            stage_data.cut_font(os.path.join(stage_data.FONT_DIR, name), target, cls.unicodes)
            cls.fonts[name] = target
        cls.texts = player_texts.player_texts()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_texts_are_found_where_they_are_written(self):
        # The gatherer itself: a text from each kind of place, or every check below is empty.
        cases = [
            ('app/ServicesOverlay.cpp', '\u2605', 'the access point badge, drawn untranslated'),
            ('birds/Catalogue.cpp', 'Steller\u2019s jay', 'a bird name with a typographic apostrophe'),
            ('resources/locale/de.po', 'Pausiert', 'a German translation'),
            ('resources/locale/fr.po', 'En pause', 'a French translation'),
        ]
        for where, text, what in cases:
            with self.subTest(what):
                self.assertIn((where, text), self.texts)

    def test_every_text_is_drawn_with_glyphs_of_the_cut_fonts(self):
        for name, path in self.fonts.items():
            font = TTFont(path)
            mapped = font.getBestCmap()
            glyphs = font['glyf']
            missing = {}
            for where, text in self.texts:
                for character in set(text):
                    if ord(character) < 0x20 or ord(character) == 0x7F:
                        continue
                    glyph = mapped.get(ord(character))
                    # A glyph with no outline draws nothing, unless the character is a space.
                    blank = glyph is not None and not character.isspace() and glyphs[glyph].numberOfContours == 0
                    if glyph is None or blank:
                        missing.setdefault(character, []).append('%s: %r' % (where, text))
            with self.subTest(name):
                self.assertEqual({}, {'U+%04X %s' % (ord(c), c): places[:3] for c, places in missing.items()},
                                 'characters the cut %s draws as an empty box' % name)

    def test_the_cut_is_the_same_file_every_time(self):
        # The site's version is a hash of its files: a font cut anew (a rebuild, another machine)
        # must be the same file, with no time of the cut stamped into it.
        name = stage_data.FONTS[0]
        again = os.path.join(self.folder.name, 'again-' + name)
        stage_data.cut_font(os.path.join(stage_data.FONT_DIR, name), again, self.unicodes)
        with open(self.fonts[name], 'rb') as first, open(again, 'rb') as second:
            self.assertEqual(first.read(), second.read())


if __name__ == '__main__':
    unittest.main()
