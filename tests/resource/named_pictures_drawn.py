#!/usr/bin/env python3
"""Every picture the program names in its sources is drawn by the build: a
window that loads "resource/x.png" finds nothing, silently, when the
generator was not taught x.

usage: named_pictures_drawn.py SOURCE_ROOT RESOURCE_FOLDER
"""
import os
import re
import sys

# Folders of the program itself (tests name pictures of their own).
PROGRAM_FOLDERS = ("discovery", "platform", "shell", "uploader", "wizard")
# A path under resource/, or a model picture's file name.
NAMED = re.compile(r'"(?:\./)?resource/([\w/.-]+\.(?:png|gif|ico))"|"([\w-]+_p\.png)"')


def named_pictures(source_root):
    names = {}
    for folder in PROGRAM_FOLDERS:
        for directory, _, files in os.walk(os.path.join(source_root, folder)):
            for file in files:
                if not file.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(directory, file)
                with open(path, encoding="utf-8") as source:
                    for match in NAMED.finditer(source.read()):
                        names.setdefault(match.group(1) or match.group(2), path)
    return names


def main():
    source_root, resources = sys.argv[1], sys.argv[2]
    names = named_pictures(source_root)
    missing = sorted(n for n in names if not os.path.isfile(os.path.join(resources, n)))
    for name in missing:
        print("%s names resource/%s, which the build does not draw" % (names[name], name))
    print("%d passed, %d failed" % (len(names) - len(missing), len(missing)))
    return 1 if missing or not names else 0


if __name__ == "__main__":
    sys.exit(main())
