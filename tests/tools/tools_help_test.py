#!/usr/bin/python3
"""Asks every Python program under tools/ and scripts/ for --help (and -h), as a
person taking a tool over would: each answers with its usage on its standard
output naming its command, exits 0 and writes nothing (run in an empty folder,
which stays empty). The programs are found by walking the two folders: a module
that runs as a program (`if __name__ == '__main__'`), a package run by its
folder (`__main__.py`); those of tools/content run as modules of the package.
And, as a person looking for a tool would need, a README names each of those
programs and each shell script of the two folders."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, 'tools')
MAIN_GUARD = ("if __name__ == '__main__'", 'if __name__ == "__main__"')


def programs():
    """(name, command) of every program, in path order."""
    found = []
    for top in ('tools', 'scripts'):
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = sorted(d for d in dirs if d != '__pycache__')
            for name in sorted(files):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, ROOT)
                if name == '__main__.py':
                    found.append((os.path.basename(folder), [sys.executable, folder]))
                    continue
                if not name.endswith('.py'):
                    continue
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                if not any(guard in text for guard in MAIN_GUARD):
                    continue
                if relative.startswith(os.path.join('tools', 'content') + os.sep):
                    module = os.path.relpath(path, TOOLS)[:-3].replace(os.sep, '.')
                    found.append((module, [sys.executable, '-m', module]))
                else:
                    found.append((name, [sys.executable, path]))
    return found


def ask(command, flag):
    with tempfile.TemporaryDirectory() as cwd:
        env = dict(os.environ, PYTHONPATH=TOOLS, PYTHONDONTWRITEBYTECODE='1')
        done = subprocess.run(command + [flag], cwd=cwd, env=env, capture_output=True, text=True, timeout=120)
        return done, sorted(os.listdir(cwd))


class ToolsHelp(unittest.TestCase):
    def test_every_program_answers_help(self):
        found = programs()
        # The walk finds both kinds of program, or it would pass on nothing.
        names = [name for name, _ in found]
        self.assertIn('check_packages.py', names)
        self.assertIn('content.make_font', names)
        self.assertIn('swf_writer', names)
        asks = [(name, command, flag) for name, command in found for flag in ('--help', '-h')]
        with ThreadPoolExecutor(max_workers=4) as pool:
            answers = list(pool.map(lambda a: ask(a[1], a[2]), asks))
        for (name, _, flag), (done, left) in zip(asks, answers):
            with self.subTest(program=name, flag=flag):
                self.assertEqual(0, done.returncode, done.stderr[-2000:])
                # The usage names the command (its file, module or folder).
                command = name[:-3] if name.endswith('.py') else name.split('.')[-1]
                self.assertIn(command, done.stdout)
                self.assertNotIn('Traceback', done.stderr)
                self.assertEqual([], left)


def shell_scripts():
    """The path, from the checkout, of every shell script under tools/ and scripts/."""
    found = []
    for top in ('tools', 'scripts'):
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = sorted(d for d in dirs if d != '__pycache__')
            found += [os.path.relpath(os.path.join(folder, f), ROOT) for f in sorted(files) if f.endswith('.sh')]
    return found


def readme_text():
    """Every README.md of the checkout (not of build trees), joined."""
    texts = []
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith(('.', 'build')) and d != '__pycache__')
        if 'README.md' in files:
            with open(os.path.join(folder, 'README.md'), encoding='utf-8') as f:
                texts.append(f.read())
    return '\n'.join(texts)


class ToolsNamed(unittest.TestCase):
    def test_every_program_and_shell_script_is_named_in_a_readme(self):
        text = readme_text()
        names = [os.path.basename(path) for path in shell_scripts()]
        # The walk finds the shell scripts, or it would pass on nothing.
        self.assertIn('make_home.sh', names)
        for name, _ in programs():
            # A module by its file name, a package run by its folder by the folder's.
            names.append(name.split('.')[-1] + '.py' if name.startswith('content.') else name)
        for name in names:
            with self.subTest(name=name):
                found = re.search(r'(?<![\w.])' + re.escape(name) + r'(?!\w)', text)
                self.assertTrue(found, f'{name} is named in no README.md')


if __name__ == '__main__':
    unittest.main()
