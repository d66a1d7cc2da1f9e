"""swf_writer: a SWF movie (and, per frame, an SVG of the same picture) from a
readable JSON description; the format is described at the top of movie.py,
shapes.py, actions.py and images.py.

    python3 tools/swf_writer DESCRIPTION.json OUT.swf [--svg DIR]

--svg DIR writes DIR/frame_N.svg for each frame N of the movie (from 0). Lines of
the description whose first text is "//" are comments. A bitmap's relative "png"
path is read from the description's folder, wherever the writer runs. Files are
written under a temporary name and renamed."""
import json
import os
import sys

# No byte-code caches in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from movie import Movie  # noqa: E402


def write_atomically(path, data):
    tmp = f'{path}.tmp{os.getpid()}'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def load(path):
    with open(path, encoding='utf-8') as f:
        text = ''.join(line for line in f if not line.lstrip().startswith('//'))
    desc = json.loads(text)
    # A description names its pictures beside itself, so it reads the same from any
    # folder and holds no path of the tree it was made in.
    folder = os.path.dirname(os.path.abspath(path))
    for character in desc.get('characters', []) if isinstance(desc, dict) else []:
        if isinstance(character, dict) and isinstance(character.get('png'), str):
            character['png'] = os.path.join(folder, character['png'])
    return desc


def main(argv):
    args = argv[1:]
    if any(a in ('-h', '--help') for a in args):
        print(__doc__.strip())
        return 0
    svg_dir = None
    if '--svg' in args:
        i = args.index('--svg')
        if i + 1 >= len(args):
            print('swf_writer: --svg needs a folder', file=sys.stderr)
            return 2
        svg_dir = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        movie = Movie(load(args[0]))
        data = movie.swf()
    except (ValueError, KeyError, TypeError, OSError) as e:
        print(f'swf_writer: {args[0]}: {e}', file=sys.stderr)
        return 1
    write_atomically(args[1], data)
    if svg_dir:
        os.makedirs(svg_dir, exist_ok=True)
        for k in range(len(movie.timeline.frames)):
            write_atomically(os.path.join(svg_dir, f'frame_{k}.svg'), movie.svg(k).encode('utf-8'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
