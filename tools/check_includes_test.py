#!/usr/bin/env python3
"""Self-test of check_includes.py on small trees written for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402


def write_tree(root, files):
    """Each file is a list of the quoted includes it has, or its whole text."""
    for name, content in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not isinstance(content, str):
            content = '#pragma once\n#include <windows.h>\n' + ''.join('#include "%s"\n' % i for i in content)
        with open(path, 'w', encoding='utf-8') as handle:
            handle.write(content)


class CheckIncludesTest(unittest.TestCase):
    # name, files (path under ui/ -> the quoted includes), what a fault names (None: no fault)
    CASES = [
        ('layers downward pass',
         {'core/A.h': [], 'core/A.cpp': ['A.h'], 'core/B.h': ['A.h'], 'core/B.cpp': ['B.h', 'A.h'],
          'controls/C.cpp': ['core/B.h']},
         None),
        ('a header and its source are one unit',
         {'core/A.h': [], 'core/A.cpp': ['A.h']},
         None),
        ('two units through their sources',
         {'core/A.h': [], 'core/A.cpp': ['A.h', 'B.h'], 'core/B.h': [], 'core/B.cpp': ['B.h', 'A.h']},
         'between A, B'),
        ('a circle through a third unit and a header',
         {'core/A.h': ['B.h'], 'core/B.h': [], 'core/B.cpp': ['C.h'], 'core/C.h': [], 'core/C.cpp': ['A.h'],
          'core/D.h': ['A.h']},
         'between A, B, C'),
        ('the prefixed form counts too',
         {'core/A.h': [], 'core/A.cpp': ['core/B.h'], 'core/B.h': [], 'core/B.cpp': ['A.h']},
         'between A, B'),
        ('the core includes a control',
         {'core/A.cpp': ['controls/C.h'], 'controls/C.h': []},
         'control header'),
        ('the core reaches a control by a relative path',
         {'core/A.cpp': ['../controls/C.h'], 'controls/C.h': []},
         'control header'),
        ('an include in a comment is not an include',
         {'core/A.h': '// #include "B.h"\n/* #include "B.h"\n */\n', 'core/B.h': ['A.h']},
         None),
    ]

    def test_cases(self):
        for name, files, fault in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, files)
                faults = check_includes.check(root)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])


if __name__ == '__main__':
    unittest.main()
