#!/usr/bin/env python3
"""Tells what failed in the last ctest run of a build tree, and what may run again.

Reads BUILD_DIR/Testing/Temporary/LastTestsFailed.log (the failed tests' names) and
LastTest.log (every test's output), and prints for each failed test its first failure
and the commands that replay it: ctest in the same tree (same environment, so the same
shard and test order), and the test executable alone with that environment.

With --retry FILE it writes to FILE the names of the failed tests whose only fault is
LeakSanitizer's own fatal error (its stop of the process's threads can fail on a
loaded machine: every test passed, the leak check itself broke), one a line, and
marks them to be run again; the others are real failures and are not to be run
again. Without it (as after that second run) nothing is marked to run again.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

LSAN_FATAL = "LeakSanitizer has encountered a fatal error"
# Lines that mark a real fault, in the order a reader wants them.
FAULTS = [
    re.compile(r": Failure$"),
    re.compile(r"ERROR: (Address|Undefined|Memory|Thread)Sanitizer"),
    re.compile(r"runtime error:"),
    re.compile(r"^\[  FAILED  \]"),
    re.compile(r"ERROR: LeakSanitizer: detected memory leaks"),
]
# The environment that is the tree's own and not needed to replay a test.
QUIET_ENV = ("VYRE_TOOLS_DIR", "GTEST_OUTPUT")


def outputs(log_path):
    """Each test's output in the last run, by test name."""
    found = {}
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except OSError as e:
        print(f"ctest_failures: cannot read {log_path}: {e}", file=sys.stderr)
        return found
    name = None
    body = None
    for line in lines:
        m = re.match(r"^\d+/\d+ Test: (.+)$", line)
        if m:
            name, body = m.group(1), None
            continue
        if name is not None and body is None and line == "Output:":
            body = []
            continue
        if body is not None:
            if line == "<end of output>":
                found[name] = body
                name, body = None, None
            elif not (len(body) == 0 and line.startswith("-----")):
                body.append(line)
    return found


def pattern(names):
    """A ctest -R expression matching exactly these test names."""
    quoted = [re.sub(r"([][.*+?^$|()\\])", r"\\\1", name) for name in names]
    return "^(" + "|".join(quoted) + ")$"


def first_failure(lines):
    """The first line that shows the fault (with the next line of a GoogleTest failure)."""
    if lines is None:
        return "(no output recorded)"
    for pattern in FAULTS:
        for i, line in enumerate(lines):
            if pattern.search(line):
                text = line.strip()
                if pattern is FAULTS[0] and i + 1 < len(lines):
                    text += " " + lines[i + 1].strip()
                return text
    for line in lines:
        if LSAN_FATAL in line:
            return line.strip()
    tail = [line.strip() for line in lines if line.strip()]
    return tail[-1] if tail else "(no output)"


def only_lsan_fatal(lines):
    if not lines or not any(LSAN_FATAL in line for line in lines):
        return False
    return not any(p.search(line) for p in FAULTS for line in lines)


def commands(build_dir):
    """Each test's command line and environment, as ctest knows them."""
    try:
        text = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"], check=True,
                              capture_output=True, text=True).stdout
        tests = json.loads(text).get("tests", [])
    except (OSError, subprocess.CalledProcessError, ValueError) as e:
        print(f"ctest_failures: cannot list the tests of {build_dir}: {e}", file=sys.stderr)
        return {}
    found = {}
    for test in tests:
        env, cwd = [], None
        for prop in test.get("properties", []):
            if prop.get("name") == "ENVIRONMENT":
                env = [v for v in prop.get("value", []) if v.split("=", 1)[0] not in QUIET_ENV]
            elif prop.get("name") == "WORKING_DIRECTORY":
                cwd = prop.get("value")
        found[test.get("name")] = (test.get("command", []), env, cwd)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", help="the build tree ctest ran in")
    parser.add_argument("--retry", metavar="FILE", help="write here the tests that only LeakSanitizer's fatal error failed")
    parser.add_argument("--pattern", metavar="FILE", help="only print a ctest -R expression for the names in FILE")
    args = parser.parse_args()
    if args.pattern:
        with open(args.pattern, encoding="utf-8") as f:
            print(pattern([line.strip() for line in f if line.strip()]))
        return 0
    temporary = os.path.join(args.build_dir, "Testing", "Temporary")
    failed = []
    try:
        with open(os.path.join(temporary, "LastTestsFailed.log"), encoding="utf-8", errors="replace") as f:
            for line in f:
                number, _, name = line.strip().partition(":")
                if name:
                    failed.append(name)
    except OSError:
        pass
    output = outputs(os.path.join(temporary, "LastTest.log"))
    known = commands(args.build_dir) if failed else {}
    retry = []
    for name in failed:
        lines = output.get(name)
        lsan = only_lsan_fatal(lines)
        if lsan:
            retry.append(name)
        # Such a test runs again only after the first run (test.sh asks for it with --retry).
        note = " (LeakSanitizer's own fatal error" + (": run again)" if args.retry else ")") if lsan else ""
        print(f"failed: {name}{note}")
        print(f"  first failure: {first_failure(lines)}")
        print(f"  replay: ctest --test-dir {shlex.quote(args.build_dir)} -R {shlex.quote(pattern([name]))}"
              " --output-on-failure")
        if name in known:
            command, env, cwd = known[name]
            base = cwd or os.curdir
            argv = [os.path.relpath(c, base) if os.path.isabs(c) else c for c in command]
            if argv and "/" not in argv[0]:
                argv[0] = "./" + argv[0]
            direct = " ".join(shlex.quote(v) for v in env + argv)
            if cwd:
                direct = f"(cd {shlex.quote(os.path.relpath(cwd))} && {direct})"
            print(f"  or: {direct}")
    if failed:
        print(f"ctest: {max(0, len(output) - len(failed))} passed, {len(failed)} failed")
    if args.retry:
        with open(args.retry, "w", encoding="utf-8") as f:
            f.writelines(name + "\n" for name in retry)
    return 0


if __name__ == "__main__":
    sys.exit(main())
