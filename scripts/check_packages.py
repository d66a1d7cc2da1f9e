#!/usr/bin/python3
"""Fails when the build or the tests use something that scripts/setup.sh does not install.

A machine that was used before may hold packages installed by hand; a fresh machine
has only what the set-up script names (and what those pull in). So every system
header the compiler read (Ninja's dependency log), every shared library our binaries
link or loaded in a run (ldd, and the dynamic loader's log of a run when one is
given), every program a build tree found, and every third-party Python module that
our Python code or a test's generated script imports must belong to a package in the
closure of the script's list under `apt-cache depends --recurse`. The base system's
own packages are allowed by name.

    check_packages.py [--without PKG]... [--prove PKG]... [--loader-log FILE]... BUILD_DIR...

--without drops a package from the script's list; --prove checks, after the check
itself, that the list without that package would fail naming it (the check's own test).
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"
# The base system: there before any set-up script runs, on every machine of the kind.
BASE = {"libc6", "libc6-dev", "libc-bin", "libgcc-s1", "libstdc++6", "linux-libc-dev",
        "libcrypt1", "libcrypt-dev", "libtirpc-dev", "zlib1g", "python3.11", "python3-minimal",
        "libpython3.11-stdlib", "libpython3.11-minimal", "python3.11-minimal"}
DEPENDS_FLAGS = ["--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
                 "--no-breaks", "--no-replaces", "--no-enhances"]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def script_packages():
    out = run(["bash", os.path.join(ROOT, "scripts", "setup.sh"), "--list"], check=True).stdout
    return [p for p in out.split() if p]


def closure(packages):
    """Every package the list pulls in, virtual ones and their providers included."""
    out = run(["apt-cache", "depends"] + DEPENDS_FLAGS + packages).stdout
    names = set()
    for line in out.splitlines():
        name = line.strip().lstrip("|")
        if ":" in name:  # "Depends: x" -- the target gets its own top-level line too
            name = name.split(":", 1)[1].strip()
        names.add(name.strip("<>").split(":")[0])
    essential = run(["dpkg-query", "-W", "-f", "${Package} ${Essential}\n"]).stdout
    names |= {l.split()[0] for l in essential.splitlines() if l.endswith(" yes")}
    return names | BASE


def owners(paths):
    """Maps each path to the package that installed it (or None)."""
    result = {}
    todo = sorted(set(paths))
    for i in range(0, len(todo), 500):
        chunk = todo[i:i + 500]
        out = run(["dpkg", "-S"] + chunk).stdout
        for line in out.splitlines():
            pkgs, _, path = line.partition(": ")
            if path in chunk:
                result[path] = pkgs.split(", ")[0].split(":")[0]
    missing = [p for p in todo if p not in result]
    # Merged /usr and symbolic links: dpkg knows a file by the name its package gave it.
    alternates = {}
    for p in missing:
        for alt in {os.path.realpath(p), re.sub(r"^/usr/", "/", p), "/usr" + p}:
            if alt != p:
                alternates.setdefault(alt, p)
    if alternates:
        out = run(["dpkg", "-S"] + sorted(alternates)).stdout
        for line in out.splitlines():
            pkgs, _, path = line.partition(": ")
            if path in alternates and alternates[path] not in result:
                result[alternates[path]] = pkgs.split(", ")[0].split(":")[0]
    return result


def system_path(path):
    path = os.path.normpath(path)
    return path if path.startswith(("/usr/", "/lib", "/bin/", "/opt/")) else None


def headers(build_dir):
    out = run(["ninja", "-C", build_dir, "-t", "deps"]).stdout
    found = set()
    for line in out.splitlines():
        if line.startswith("    "):
            p = system_path(line.strip())
            if p:
                found.add(p)
    return found


def elf_files(build_dir):
    for top, dirs, files in os.walk(build_dir):
        dirs[:] = [d for d in dirs if d not in ("CMakeFiles", "seeds")]
        for f in files:
            path = os.path.join(top, f)
            if os.access(path, os.X_OK) and not os.path.islink(path):
                with open(path, "rb") as fh:
                    if fh.read(4) == b"\x7fELF":
                        yield path


def libraries(build_dir):
    found = set()
    for exe in elf_files(build_dir):
        for line in run(["ldd", exe]).stdout.splitlines():
            m = re.search(r"=> (/\S+)", line) or re.match(r"\s*(/\S+)", line)
            if m and system_path(m.group(1)):
                found.add(os.path.normpath(m.group(1)))
    return found


def loaded(log):
    """The libraries the dynamic loader opened in one run (LD_DEBUG=libs)."""
    found = set()
    with open(log, errors="replace") as fh:
        for line in fh:
            m = re.search(r"calling init: (/\S+)", line)
            if m and system_path(m.group(1)):
                found.add(os.path.normpath(m.group(1)))
    return found


# Tools CMake looks for on its own but a Ninja build with these compilers never runs.
UNUSED_TOOLS = {"CMAKE_ADDR2LINE", "CMAKE_DLLTOOL", "CMAKE_LINKER", "CMAKE_MT", "CMAKE_NM", "CMAKE_OBJCOPY",
                "CMAKE_OBJDUMP", "CMAKE_READELF", "CMAKE_STRIP"}


def programs(build_dir):
    found = set()
    cache = os.path.join(build_dir, "CMakeCache.txt")
    if os.path.exists(cache):
        for line in open(cache):
            m = re.match(r"([A-Za-z0-9_]+):FILEPATH=(/\S+)$", line.strip())
            if m and m.group(1) not in UNUSED_TOOLS and os.path.isfile(m.group(2)) and os.access(m.group(2), os.X_OK):
                p = system_path(os.path.realpath(m.group(2)))
                if p:
                    found.add(p)
    return found


# A relative import ("from .kit import A, B", "from . import x") names a module of our
# own package: it is read whole so that the names it imports are not taken for modules.
IMPORT = re.compile(r"(?:^|[\s\"';(]|\\n)(?:from\s+(\.*[A-Za-z_]\w*|\.+)[\w.]*\s+import\b"
                    r"|import\s+([A-Za-z_][\w.]*(?:\s*,\s*[A-Za-z_][\w.]*)*))")


def python_modules():
    """Top-level modules imported by our Python files and by the Python that C++ tests write."""
    local, imported = set(), {}
    for top, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for f in files:
            path = os.path.join(top, f)
            if f.endswith(".py"):
                local.add(f[:-3])
                if os.path.exists(os.path.join(top, "__init__.py")) or os.path.exists(os.path.join(top, "__main__.py")):
                    local.add(os.path.basename(top))
                text = open(path, errors="replace").read()
            elif f.endswith((".cpp", ".h", ".sh", ".txt")):
                text = open(path, errors="replace").read()
                if "python3" not in text:
                    continue
            else:
                continue
            for m in IMPORT.finditer(text):
                names = [m.group(1)] if m.group(1) else [n.strip() for n in m.group(2).split(",")]
                for n in names:
                    if not n.startswith("."):
                        imported.setdefault(n.split(".")[0], os.path.relpath(path, ROOT))
    std = set(run([PYTHON, "-c", "import sys; print(' '.join(sys.stdlib_module_names))"]).stdout.split())
    return {m: where for m, where in imported.items() if m not in std and m not in local}


def module_file(name):
    r = run([PYTHON, "-c", "import importlib, sys; m = importlib.import_module(sys.argv[1]); "
             "print(getattr(m, '__file__', '') or '')", name])
    return r.returncode == 0, r.stdout.strip()


def problems_with(allowed, used, owner, modules, modules_state, mod_owner):
    problems = []
    for path in sorted(used):
        pkg = owner.get(path)
        if pkg is None:
            problems.append(f"{path} ({used[path]}) belongs to no Debian package")
        elif pkg not in allowed:
            problems.append(f"package {pkg} is used ({path}, {used[path]}) but scripts/setup.sh "
                            "neither names nor pulls it in")
    for name, where in sorted(modules.items()):
        ok, path = modules_state[name]
        pkg = mod_owner.get(os.path.realpath(path)) if path else None
        if not ok:
            problems.append(f"Python module {name} (imported in {where}) does not load in {PYTHON}")
        elif path and (pkg is None or pkg not in allowed):
            problems.append(f"Python module {name} (imported in {where}) comes from "
                            f"{'package ' + pkg if pkg else path}, which scripts/setup.sh neither names nor pulls in")
    # One line per package or module, so the message names what to add.
    seen, lines = set(), []
    for p in problems:
        key = p.split(" (")[0]
        if key not in seen:
            seen.add(key)
            lines.append(p)
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--without", action="append", default=[])
    ap.add_argument("--prove", action="append", default=[],
                    help="also check that the list without this package would fail, naming it")
    ap.add_argument("--loader-log", action="append", default=[])
    ap.add_argument("build_dirs", nargs="+")
    args = ap.parse_args()

    listed = [p for p in script_packages() if p not in args.without]
    used = {}  # path -> what used it
    for d in args.build_dirs:
        for p in headers(d):
            used.setdefault(p, "a header the compiler read in " + d)
        for p in libraries(d):
            used.setdefault(p, "a library linked in " + d)
        for p in programs(d):
            used.setdefault(p, "a program configured in " + d)
    for log in args.loader_log:
        for p in loaded(log):
            used.setdefault(p, "a library loaded by a run")
    owner = owners(used)
    modules = python_modules()
    modules_state = {name: module_file(name) for name in modules}
    mod_owner = owners(os.path.realpath(path) for ok, path in modules_state.values() if path)

    lines = problems_with(closure(listed), used, owner, modules, modules_state, mod_owner)
    for line in lines:
        print("check_packages: " + line, file=sys.stderr)
    for pkg in args.prove:
        without = problems_with(closure([p for p in listed if p != pkg]), used, owner, modules, modules_state,
                                mod_owner)
        if not any(pkg in line for line in without):
            lines.append(f"without {pkg} in scripts/setup.sh the check would not notice")
            print(f"check_packages: without {pkg} in scripts/setup.sh the check would not notice", file=sys.stderr)
    print(f"check_packages: {len(used)} system files and {len(modules)} Python modules checked against "
          f"{len(listed)} listed packages: {'FAILED' if lines else 'all installed by scripts/setup.sh'}")
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
