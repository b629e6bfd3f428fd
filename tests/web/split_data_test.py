#!/usr/bin/python3
"""The page's data is split where it should be: a small bundle laid out beside the game's own level
and bird catalogues, and each file's part as scripts/web/split-data gives it. A file the title or
the first level needs must never wait in a later part (it would show as a missing picture); a
later level's file in an earlier part costs bytes before the title.
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPLIT = os.path.join(ROOT, 'scripts', 'web', 'split-data')

# File -> the part it belongs to ('title' is what split-data leaves unnamed).
CASES = {
    'images/title-hills.png': 'title',        # the title scene's own
    'images/empty.png': 'title',              # named by the game's code: the title's cards show it
    'images/house01-00.png': 'level',         # a perch family of the first level
    'images/house03-71.png': 'level',
    'images/log02-18.png': 'later',           # only later levels' perches
    'images/cardinal01-05.png': 'level',      # a bird of the first level: frames and preview
    'images/cardinal-preview-03.png': 'level',
    'images/jay01-00.png': 'later',           # birds of later levels only
    'images/flycatcher-preview-02.png': 'later',  # drawn from "flycatcher", named otherwise
    'images/cowbird01-00.png': 'level',       # the frames of a bird without its own
    'images/backdrop-spring.png': 'level',    # the first level's season
    'images/backdrop-winter.png': 'later',
    'images/decoy-5.png': 'level',
    'images/decoy-0.png': 'later',
    'images/curtain.png': 'level',            # named by the first level's scene file
    'images/cardinal-egg.png': 'title',       # claimed by no level
    'scenes/LevelTwo.json': 'title',          # every scene file: the title checks a saved level's
    'sounds/click.ogg': 'title',              # cues
    'sounds/title-theme.ogg': 'level',        # the title's bed: it starts once its file is there
    'sounds/spring.ogg': 'level',             # the first level's season
    'sounds/winter.ogg': 'later',             # other seasons and the night and rain layers
    'sounds/night.ogg': 'later',
    'music/morning.ogg': 'later',             # a bed wherever the bundle keeps it
}
# The bundle's list of its beds, as the baker writes it.
MUSIC = {'title-theme': 'sounds/title-theme.ogg', 'spring': 'sounds/spring.ogg', 'winter': 'sounds/winter.ogg',
         'night': 'sounds/night.ogg', 'morning': 'music/morning.ogg'}
SCENES = {
    'GameScene': [{'texture': 'title-hills'}, {'texture': 'cardinal-egg'}],
    'LevelOne': [{'texture': 'empty'}, {'texture': 'curtain'}],
    'LevelTwo': [{'texture': 'curtain'}],
}


class SplitData(unittest.TestCase):
    def test_each_file_goes_to_its_part(self):
        with tempfile.TemporaryDirectory() as bundle:
            for path in CASES:
                os.makedirs(os.path.dirname(os.path.join(bundle, path)), exist_ok=True)
                with open(os.path.join(bundle, path), 'wb') as f:
                    f.write(b'x')
            with open(os.path.join(bundle, 'bundle.json'), 'w') as f:
                json.dump({'music': MUSIC}, f)
            for name, nodes in SCENES.items():
                with open(os.path.join(bundle, 'scenes', name + '.json'), 'w') as f:
                    json.dump({'children': nodes}, f)
            out = subprocess.run([sys.executable, SPLIT, bundle, ROOT], check=True, capture_output=True,
                                 text=True).stdout
            parts = dict(reversed(line.split(' ', 1)) for line in out.splitlines())
            for path, part in CASES.items():
                with self.subTest(path):
                    self.assertEqual(part, parts.get(path, 'title'))


if __name__ == '__main__':
    unittest.main()
