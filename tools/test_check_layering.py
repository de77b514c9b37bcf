#!/usr/bin/env python3
"""The layering check on a small tree of two libraries, `low` and `high` (high links low)."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402


class LayeringCheck(unittest.TestCase):
    def faults(self, files, own_paths=False):
        """files: path under the tree -> text. Returns the faults found, paths made relative.
        own_paths: each library's include path is its own folder (headers by bare name)."""
        with tempfile.TemporaryDirectory() as root:
            app = os.path.join(root, "app")
            base = {"app/low/low.h": "", "app/low/low.cpp": '#include "low.h"\n',
                    "app/high/high.h": "", "app/high/high.cpp": '#include "high.h"\n#include "low/low.h"\n'}
            base.update(files)
            for path, text in base.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            lib = lambda name, links, listed: {"name": name, "source_dir": os.path.join(app, name),
                                               "sources": listed, "links": links,
                                               "includes": [os.path.join(app, name) if own_paths else app]}
            targets = [lib("low", [], ["low.h", "low.cpp"]),
                       lib("high", ["Qt6::Core", "low"], ["high.h", "high.cpp"])]
            build = os.path.join(root, "build")
            os.makedirs(build)
            with open(os.path.join(build, "layering.json"), "w") as f:
                json.dump(targets, f)
            return check_layering.check(build, root)

    def test_cases(self):
        cases = [
            ("downward and own includes", {}, []),
            ("an upward include by path", {"app/low/low.cpp": '#include "high/high.h"\n'},
             ["app/low/low.cpp:1: low includes high/high.h of high"]),
            ("an upward include from a header, after other lines",
             {"app/low/low.h": '#pragma once\n#include <QString>\n#  include "../high/high.h"\n'},
             ["app/low/low.h:3: low includes ../high/high.h of high"]),
            ("a header no library lists", {"app/high/extra.h": "", "app/high/high.cpp": '#include "extra.h"\n'},
             ["app/high/high.cpp:1: extra.h belongs to no library"]),
            ("system and missing headers are not ours", {"app/low/low.cpp": "#include <vector>\n#include \"gone.h\"\n"},
             []),
        ]
        bare = {"app/high/high.cpp": '#include "high.h"\n#include "low.h"\n'}
        own_path_cases = [
            ("bare names, downward", bare, []),
            ("an upward include by bare name, on the other library's path only",
             {**bare, "app/low/low.cpp": '#include <high.h>\n'}, ["app/low/low.cpp:1: low includes high.h of high"]),
        ]
        for name, files, expected, own_paths in [c + (False,) for c in cases] + [c + (True,) for c in own_path_cases]:
            with self.subTest(name):
                found = self.faults(files, own_paths)
                self.assertEqual(len(found), len(expected), found)
                for f, e in zip(found, expected):
                    self.assertTrue(f.startswith(e), f)


if __name__ == "__main__":
    unittest.main()
