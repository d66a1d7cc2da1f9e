"""The game's content tools, one package: each command is a module run with
``python3 -m content.<module>`` from the folder above this one (or with that
folder on PYTHONPATH, as the build does); README.md lists them with their inputs
and outputs."""
import sys


def command_help(doc, argv, least):
    """Prints the command's docstring (its usage, inputs and outputs) and exits:
    with 0 when argv asks for -h or --help, with 2 when it holds fewer than
    `least` arguments; returns otherwise."""
    if any(a in ('-h', '--help') for a in argv):
        print(doc.strip())
        sys.exit(0)
    if len(argv) < least:
        print(doc.strip(), file=sys.stderr)
        sys.exit(2)
