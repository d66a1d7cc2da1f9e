#!/usr/bin/python3
"""Checks tools/swf_writer against independent readers: npm's swf-parser and
avm1-parser (installed by scripts/setup.sh) read the movie and its action blocks,
and rsvg-convert draws its SVG twin. Without node and those packages the test says
so and is skipped (exit 77)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

# No byte-code caches in the source tree.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
WRITER = os.path.join(SOURCE, 'tools', 'swf_writer')


def node_modules():
    if not shutil.which('node') or not shutil.which('npm'):
        return None
    root = subprocess.run(['npm', 'root', '-g'], capture_output=True, text=True).stdout.strip()
    if all(os.path.isdir(os.path.join(root, p)) for p in ('swf-parser', 'avm1-parser')):
        return root
    return None


MODULES = node_modules()


def write(desc, out_dir, svg=False):
    src = os.path.join(out_dir, 'movie.json')
    with open(src, 'w') as f:
        f.write(desc if isinstance(desc, str) else json.dumps(desc))
    movie = os.path.join(out_dir, 'movie.swf')
    args = [sys.executable, WRITER, src, movie] + (['--svg', os.path.join(out_dir, 'svg')] if svg else [])
    return subprocess.run(args, capture_output=True, text=True), movie


def parse(movie):
    out = subprocess.run(['node', os.path.join(HERE, 'parse_swf.mjs'), MODULES, movie],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def tags(parsed, name):
    return [t for t in parsed['tags'] if t['tag'] == name]


class WriterReadByParsers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        with open(os.path.join(HERE, 'writer_sample.json')) as f:
            result, movie = write(f.read(), cls.tmp, svg=True)
        assert result.returncode == 0, result.stderr
        cls.parsed = parse(movie)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_header_and_tag_order(self):
        h = self.parsed['header']
        self.assertEqual((h['swfVersion'], h['frameCount'], h['frameRate']['epsilons']), (8, 2, 24 * 256))
        self.assertEqual(h['frameSize'], {'xMin': 0, 'xMax': 4000, 'yMin': 0, 'yMax': 3000})
        self.assertEqual([t['tag'] for t in self.parsed['tags']], [
            'SetBackgroundColor', 'DefineBitmap', 'DefineShape', 'DefineMorphShape', 'DefineSprite',
            'DefineButton', 'ExportAssets', 'DoInitAction', 'PlaceObject', 'PlaceObject', 'PlaceObject',
            'PlaceObject', 'FrameLabel', 'DoAction', 'ShowFrame', 'RemoveObject', 'PlaceObject', 'ShowFrame'])

    def test_shape_styles_and_edges(self):
        shape = tags(self.parsed, 'DefineShape')[0]
        fills = shape['shape']['initialStyles']['fill']
        self.assertEqual(fills[0]['color'], {'r': 255, 'g': 0, 'b': 0, 'a': 128})
        self.assertEqual([c['ratio'] for c in fills[1]['gradient']['colors']], [0, 255])
        self.assertEqual(fills[1]['matrix']['translateX'], 500)   # middle of 0..50 px
        self.assertEqual(fills[2]['matrix']['translateY'], 500)
        self.assertEqual((fills[3]['bitmapId'], fills[3]['repeating'], fills[3]['smoothed']), (1, True, False))
        self.assertEqual(fills[3]['matrix']['scaleX']['epsilons'], 200 * 65536)
        self.assertEqual(shape['shape']['initialStyles']['line'][0]['width'], 40)
        records = shape['shape']['records']
        moves = [r for r in records if r['type'] == 1]
        # The outer contour of path 1 runs clockwise, its hole anticlockwise: both have
        # the fill on their right, between them.
        self.assertEqual((moves[0]['leftFill'], moves[0]['rightFill'], moves[0]['lineStyle']), (0, 1, 1))
        self.assertEqual((moves[1]['leftFill'], moves[1]['rightFill']), (0, 1))
        self.assertEqual(moves[1]['moveTo'], {'x': 200, 'y': 200})
        curves = [r for r in records if r['type'] == 0 and 'controlDelta' in r]
        self.assertEqual(curves[0]['controlDelta'], {'x': 200, 'y': 500})
        self.assertEqual(curves[0]['delta'], {'x': 0, 'y': 1000})
        self.assertEqual(len(curves), 1 + 8)   # the rounded edge and the circle's eight arcs

    def test_morph_shape(self):
        morph = tags(self.parsed, 'DefineMorphShape')[0]
        fill = morph['shape']['initialStyles']['fill'][0]
        self.assertEqual((fill['color']['r'], fill['morphColor']['b']), (255, 255))
        line = morph['shape']['initialStyles']['line'][0]
        self.assertEqual((line['width'], line['morphWidth']), (20, 60))
        edges = [r for r in morph['shape']['records'] if r['type'] == 0]
        # The straight start edge facing a curve became a curve.
        self.assertEqual(edges[0]['controlDelta'], {'x': 100, 'y': 0})
        self.assertEqual(edges[0]['morphDelta'], {'x': 800, 'y': 0})

    def test_sprite_button_export_and_placements(self):
        sprite = tags(self.parsed, 'DefineSprite')[0]
        self.assertEqual(sprite['frameCount'], 2)
        self.assertEqual([t['tag'] for t in sprite['tags']],
                         ['PlaceObject', 'DoAction', 'ShowFrame', 'FrameLabel', 'ShowFrame'])
        button = tags(self.parsed, 'DefineButton')[0]
        self.assertEqual([(r['stateUp'], r['stateHitTest'], r['characterId']) for r in button['records']],
                         [(True, True, 2), (False, False, 3)])
        self.assertTrue(button['actions'][0]['conditions']['overDownToOverUp'])
        self.assertEqual(button['actions'][0]['actions'][0]['url'], 'FSCommand:pressed')
        self.assertEqual(tags(self.parsed, 'ExportAssets')[0]['assets'], [{'id': 4, 'name': 'Spinner'}])
        place = tags(self.parsed, 'PlaceObject')
        spin = place[1]
        self.assertEqual((spin['name'], spin['blendMode'] == 2), ('spin', True))   # multiply
        self.assertEqual([f['filter'] for f in spin['filters']], [1, 2])
        self.assertEqual(spin['filters'][1]['strength']['epsilons'], 640)
        mask = place[2]
        self.assertEqual((mask['clipDepth'], mask['ratio'], mask['colorTransform']['greenMult']['epsilons']),
                         (4, 32768, 128))
        self.assertTrue(place[4]['isUpdate'])
        self.assertEqual(place[4]['matrix']['translateX'], 400)
        self.assertEqual(tags(self.parsed, 'FrameLabel')[0]['name'], 'start')

    def test_actions(self):
        code = tags(self.parsed, 'DoAction')[0]['actions']
        names = [a['action'] for a in code]
        self.assertEqual(code[0]['pool'], ['count', 'add'])
        self.assertEqual((code[1]['name'], code[1]['parameters']), ('add', ['a', 'b']))
        f2 = next(a for a in code if a.get('name') == 'twice')
        self.assertEqual((f2['registerCount'], f2['suppressThis'], f2['preloadGlobal'], f2['parameters']),
                         (2, True, True, [{'register': 1, 'name': 'x'}]))
        self.assertEqual(names.count('EndFunction'), 2)
        # The loop: "if done" skips to after "jump loop", which goes back to the label.
        branch = next(a for a in code if a['action'] == 157)
        jump = next(a for a in code if a['action'] == 153)
        self.assertEqual((branch['offset'], jump['offset']), (15, -36))
        push = next(a for a in code if a['action'] == 150 and len(a['values']) == 3)
        self.assertEqual([v['value'] for v in push['values']], [2.5, 1, 'add'])
        self.assertEqual(code[-2]['url'], 'FSCommand:ready')
        self.assertEqual(code[-1]['action'], 7)   # stop
        init = tags(self.parsed, 'DoInitAction')[0]
        self.assertEqual((init['spriteId'], init['actions'][0]['values'][0]['value']), (4, 'init'))


class TextReadByParsers(unittest.TestCase):
    """Fonts, static text and text fields, read by swf-parser and checked against
    python3-fonttools' reading of the same font."""
    FONT = '/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf'

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        desc = {'characters': [
            {'type': 'font', 'id': 1, 'name': 'Arial', 'bold': True, 'chars': '9'},
            {'type': 'font', 'id': 2, 'name': 'Arial', 'version': 2, 'copyright': 'none'},
            {'type': 'text', 'id': 3, 'font': 1, 'size': 20, 'color': '#f00', 'text': 'AV\n7', 'x': 2, 'y': 20,
             'csm': {'grid_fit': 2}},
            {'type': 'text', 'id': 4, 'runs': [{'font': 2, 'size': 10, 'color': '#0000ff80', 'text': 'ab'},
                                               {'text': 'c', 'color': '#000'}]},
            {'type': 'edit_text', 'id': 5, 'font': 2, 'size': 12, 'color': '#123456', 'bounds': [1, 2, 101, 22],
             'text': '<p>hi</p>', 'variable': 'score', 'border': True, 'html': True, 'multiline': True,
             'align': 'center', 'left_margin': 3, 'indent': 2, 'max_length': 9}]}
        result, movie = write(desc, cls.tmp)
        assert result.returncode == 0, result.stderr
        cls.parsed = parse(movie)
        sys.path.append('/usr/lib/python3/dist-packages')
        from fontTools.ttLib import TTFont
        cls.tt = TTFont(cls.FONT)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def advance(self, ch, em):
        tt = self.tt
        return round(tt['hmtx'][tt.getBestCmap()[ord(ch)]][0] * em / tt['head'].unitsPerEm)

    def test_fonts_hold_the_glyphs_their_texts_use_with_the_fonts_metrics(self):
        fonts = {f['id']: f for f in tags(self.parsed, 'DefineFont')}
        bold = fonts[1]
        self.assertEqual((bold['fontName'], bold['isBold'], bold['emSquareSize']), ('Arial', True, 20480))
        layout = bold['layout']
        self.assertEqual([chr(c) for c in bold['codeUnits']], ['7', '9', 'A', 'V'])
        self.assertEqual(layout['advances'], [self.advance(c, 20480) for c in '79AV'])
        hhea = self.tt['hhea']
        self.assertEqual(layout['ascent'], round(hhea.ascent * 10))
        self.assertEqual(layout['descent'], round(-hhea.descent * 10))
        self.assertEqual(len(bold['glyphs']), 4)
        self.assertTrue(all(g['records'] for g in bold['glyphs']))
        self.assertEqual([chr(c) for c in fonts[2]['codeUnits']], ['a', 'b', 'c'])
        self.assertEqual(fonts[2]['emSquareSize'], 1024)
        zones = tags(self.parsed, 'DefineFontAlignZones')
        self.assertEqual([(z['fontId'], len(z['zones'])) for z in zones], [(1, 4)])
        self.assertEqual([(n['fontId'], n['copyright']) for n in tags(self.parsed, 'DefineFontName')], [(2, 'none')])

    def test_static_text_records_place_glyphs_with_rounded_advances(self):
        texts = {t['id']: t for t in tags(self.parsed, 'DefineText')}
        first = texts[3]['records']
        self.assertEqual([(r['offsetX'], r['offsetY'], r['fontSize']) for r in first][0], (40, 400, 400))
        self.assertEqual([e['advance'] for e in first[0]['entries']],
                         [round(self.advance(c, 20480) * 400 / 20480) for c in 'AV'])
        self.assertEqual(first[0]['color'], {'r': 255, 'g': 0, 'b': 0, 'a': 255})
        self.assertEqual(first[1]['offsetX'], 40)
        self.assertGreater(first[1]['offsetY'], 400)
        second = texts[4]['records']
        self.assertEqual(second[0]['color']['a'], 128)
        width = sum(e['advance'] for e in second[0]['entries'])
        self.assertEqual((second[1]['offsetX'], second[1]['offsetY']), (width, 200))
        csm = tags(self.parsed, 'CsmTextSettings')
        self.assertEqual([(c['textId'], c['fitting']) for c in csm], [(3, 2)])

    def test_text_field_keeps_every_setting(self):
        field = tags(self.parsed, 'DefineDynamicText')[0]
        self.assertEqual(field['bounds'], {'xMin': 20, 'xMax': 2020, 'yMin': 40, 'yMax': 440})
        expect = {'fontId': 2, 'fontSize': 240, 'color': {'r': 0x12, 'g': 0x34, 'b': 0x56, 'a': 255},
                  'text': '<p>hi</p>', 'variableName': 'score', 'border': True, 'html': True, 'multiline': True,
                  'wordWrap': False, 'align': 2, 'marginLeft': 60, 'indent': 40, 'maxLength': 9}
        self.assertEqual({k: field.get(k) for k in expect}, expect)


class WriterAlone(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_bad_descriptions_fail_with_a_message_and_no_file(self):
        cases = [
            ('{"characters": [{"type": "blob", "id": 1}]}', 'unknown character type'),
            ('{"characters": [{"type": "shape", "id": 1, "paths": [{"fill": 2, "rect": [0, 0, 1, 1]}]}]}',
             'missing style'),
            ('{"frames": [{"actions": ["jump nowhere"]}]}', 'no label'),
            ('{"frames": [{"actions": ["function f()", "stop"]}]}', 'no "end"'),
            ('{"frames": [{"actions": ["frobnicate"]}]}', 'unknown action'),
            ('{"characters": [{"type": "shape", "id": 1, "paths": [{"d": "m0 0 l1 1"}]}]}', 'absolute'),
            ('{"characters": [{"type": "text", "id": 1, "font": 2, "text": "a"}]}', 'no font of this movie'),
            ('{"characters": [{"type": "font", "id": 1, "chars": "\\u4e00"}]}', 'has no glyph for U+4E00'),
            ('{"characters": [{"type": "edit_text", "id": 1, "align": "middle"}]}', 'align is one of'),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                result, movie = write(text, self.tmp)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(movie))

    def test_a_relative_picture_is_read_beside_the_description_wherever_the_writer_runs(self):
        # ImageMagick's picture in pictures/, the descriptions in menus/, the writer run
        # from the folder above them: the relative name gives the absolute name's movie.
        pictures, menus = os.path.join(self.tmp, 'pictures'), os.path.join(self.tmp, 'menus')
        for folder in (pictures, menus):
            os.makedirs(folder)
        picture = os.path.join(pictures, 'p.png')
        subprocess.run(['convert', '-size', '3x2', 'xc:#204080', '-strip', 'PNG24:' + picture], check=True)
        movies = []
        for name in (picture, os.path.join('..', 'pictures', 'p.png')):
            desc = {'width': 3, 'height': 2, 'characters': [{'type': 'bitmap', 'id': 1, 'png': name, 'alpha': False}],
                    'frames': [{}]}
            src, movie = os.path.join(menus, 'movie.json'), os.path.join(menus, 'movie.swf')
            with open(src, 'w') as f:
                json.dump(desc, f)
            result = subprocess.run([sys.executable, WRITER, src, movie], cwd=self.tmp, capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(movie, 'rb') as f:
                movies.append(f.read())
        self.assertEqual(movies[0], movies[1])

    def test_fill_sides_follow_nesting_whatever_the_winding(self):
        sys.path.insert(0, WRITER)
        import shapes
        clockwise = 'M0 0 L100 0 L100 100 L0 100 Z M20 20 L80 20 L80 80 L20 80 Z M40 40 L60 40 L60 60 L40 60 Z'
        # Outer, hole, island: the fill lies inside the outer and the island and
        # outside the hole, on the right of a clockwise contour.
        self.assertEqual(shapes.fill_sides(shapes.parse_d(clockwise, 't'), 3), [(0, 3), (3, 0), (0, 3)])
        anticlockwise = 'M0 0 L0 100 L100 100 L100 0 Z'
        self.assertEqual(shapes.fill_sides(shapes.parse_d(anticlockwise, 't'), 2), [(2, 0)])

    @unittest.skipUnless(shutil.which('rsvg-convert'), 'rsvg-convert missing (librsvg2-bin)')
    def test_svg_twin_draws_the_frame(self):
        desc = {'width': 20, 'height': 10, 'background': '#000',
                'characters': [{'type': 'shape', 'id': 1, 'fills': ['#f00'], 'paths': [{'fill': 1, 'rect': [0, 0, 10, 10]}]},
                               {'type': 'sprite', 'id': 2, 'frames': [{'place': [{'depth': 1, 'char': 1}]}]}],
                'frames': [{'place': [{'depth': 1, 'char': 2, 'matrix': {'x': 10}}]}]}
        result, _ = write(desc, self.tmp, svg=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        png = os.path.join(self.tmp, 'frame.ppm')
        subprocess.run(['rsvg-convert', '-f', 'png', '-o', png + '.png', os.path.join(self.tmp, 'svg', 'frame_0.svg')],
                       check=True)
        data = open(png + '.png', 'rb').read()
        self.assertEqual(data[:8], b'\x89PNG\r\n\x1a\n')
        self.assertEqual(int.from_bytes(data[16:20], 'big'), 20)


if __name__ == '__main__':
    if MODULES is None:
        print('node, npm or the npm packages swf-parser and avm1-parser are missing '
              '(scripts/setup.sh installs them): the parser checks are skipped')
        WriterReadByParsers.__unittest_skip__ = True
        WriterReadByParsers.__unittest_skip_why__ = 'no node parsers'
        TextReadByParsers.__unittest_skip__ = True
        TextReadByParsers.__unittest_skip_why__ = 'no node parsers'
        result = unittest.main(exit=False).result
        sys.exit(77 if result.wasSuccessful() else 1)
    unittest.main()
