#!/usr/bin/python3
"""Runs scripts/format_check.sh on a small git tree of its own (a copy of the script
under scripts/, two folders, one config linked as the project's are): a clean tree
passes; a file laid out otherwise is named and fails; a config clang-format cannot
read (an unknown key, a value of the wrong kind) fails with clang-format's own
message, checked or fixed, and not as a clean tree; a clang-format of another major
version than the configs are written for is refused by name."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, 'scripts', 'format_check.sh')

CONFIG = 'BasedOnStyle: LLVM\nIndentWidth: 4\nBreakBeforeBraces: Allman\nAllowShortFunctionsOnASingleLine: None\n'
CLEAN = 'int twice(int x)\n{\n    return 2 * x;\n}\n'
DIRTY = 'int twice(int x) {\n  return 2*x;\n}\n'


class FormatCheck(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix='format_check_')
        self.addCleanup(shutil.rmtree, self.tree)
        os.mkdir(os.path.join(self.tree, 'scripts'))
        shutil.copy(SCRIPT, os.path.join(self.tree, 'scripts'))
        self.write('lib/.clang-format', CONFIG)
        self.write('lib/a.cpp', CLEAN)
        self.write('lib/b.h', CLEAN)
        os.mkdir(os.path.join(self.tree, 'app'))
        os.symlink('../lib/.clang-format', os.path.join(self.tree, 'app', '.clang-format'))
        self.write('app/main.cpp', CLEAN)
        self.git('init', '-q')
        self.git('add', '-A')

    def write(self, name, text):
        path = os.path.join(self.tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)

    def read(self, name):
        with open(os.path.join(self.tree, name)) as f:
            return f.read()

    def git(self, *args):
        subprocess.run(['git', '-c', 'init.defaultBranch=main'] + list(args), cwd=self.tree, check=True)

    def check(self, *args, path=None):
        env = dict(os.environ, VYRE_JOBS='2')
        if path:
            env['PATH'] = path
        done = subprocess.run(['bash', 'scripts/format_check.sh'] + list(args), cwd=self.tree, env=env,
                              capture_output=True, text=True, timeout=120)
        return done.returncode, done.stdout, done.stderr

    def test_clean_and_dirty_files(self):
        status, out, err = self.check()
        self.assertEqual((status, err), (0, ''), out)
        self.assertIn('3 files as', out)
        self.write('app/main.cpp', DIRTY)
        status, out, _ = self.check()
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines()[1:], ['app/main.cpp'])
        self.assertEqual(self.check('--fix')[0], 0)
        self.assertEqual(self.read('app/main.cpp'), CLEAN)
        self.assertEqual(self.check()[0], 0)

    def test_an_unreadable_config_fails_with_its_message(self):
        # (case, line added to lib's config, clang-format's message, app/ with a good config of its own
        # and a file to change, which clang-format reads before it meets the broken config)
        cases = [
            ('an unknown key', 'NoSuchKey: 3\n', "unknown key 'NoSuchKey'", False),
            ('an unknown key after a file to change', 'NoSuchKey: 3\n', "unknown key 'NoSuchKey'", True),
            ('a word for a number', 'ColumnLimit: wide\n', 'invalid number', False),
            ('a value out of its list', 'UseTab: Sometimes\n', 'unknown enumerated scalar', False),
        ]
        for name, line, message, app_dirty in cases:
            with self.subTest(name):
                self.write('lib/.clang-format', CONFIG + line)
                os.remove(os.path.join(self.tree, 'app', '.clang-format'))
                if app_dirty:
                    self.write('app/.clang-format', CONFIG)
                    self.write('app/main.cpp', DIRTY)
                else:
                    os.symlink('../lib/.clang-format', os.path.join(self.tree, 'app', '.clang-format'))
                    self.write('app/main.cpp', CLEAN)
                status, out, err = self.check()
                self.assertEqual(status, 1, out + err)
                self.assertIn('clang-format failed', err)
                self.assertIn(message, err)
                self.assertIn('lib/.clang-format', err)
                self.assertNotIn('files as', out)
                # Its message alone, not the warnings of the files it would change.
                self.assertNotIn('code should be clang-formatted', err)
                status, out, err = self.check('--fix')
                self.assertNotEqual(status, 0, out + err)
                self.assertIn(message, err)

    def test_another_major_version_is_refused(self):
        fake = os.path.join(self.tree, 'fake')
        os.mkdir(fake)
        real = shutil.which('clang-format')
        with open(os.path.join(fake, 'clang-format'), 'w') as f:
            # Answers as a newer release and formats as the real one, so that only the version differs.
            f.write('#!/bin/sh\n[ "$1" = --version ] && { echo "Debian clang-format version 15.0.7"; exit 0; }\n'
                    'exec %s "$@"\n' % real)
        os.chmod(os.path.join(fake, 'clang-format'), 0o755)
        self.write('lib/b.h', DIRTY)
        path = fake + os.pathsep + os.environ['PATH']
        for args in ([], ['--fix']):
            with self.subTest(args=args):
                status, out, err = self.check(*args, path=path)
                self.assertEqual(status, 1, out + err)
                self.assertIn("written for Debian's clang-format 14", err)
                self.assertIn('15.0.7', err)
                self.assertEqual(self.read('lib/b.h'), DIRTY)


if __name__ == '__main__':
    unittest.main()
