#!/usr/bin/python3
"""Checks tools/content/missions/make_mission.py: a mission description becomes
the scene the level reads (read back here with Python's ElementTree), and a
description whose script cannot work (a dangling name, a wave that can never be
destroyed, a text no table holds, no start, no ending or no area over it all) is refused with the
fault named, writing nothing."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
# The tool, a module of the content package under tools/ (its runs find the package
# whether or not PYTHONPATH names tools/ already).
TOOL = ['-m', 'content.missions.make_mission']
os.environ['PYTHONPATH'] = os.pathsep.join(
    [os.path.join(SOURCE, 'tools')] + [p for p in os.environ.get('PYTHONPATH', '').split(os.pathsep) if p])
MISSIONS = os.path.join(SOURCE, 'tools', 'content', 'missions')
DIALOGUE = os.path.join(SOURCE, 'tools', 'content', 'VYREDIALOG_TEXT.txt')

# A start that shows a line, a wave of two tanks on a route, the ending, and the
# mission's area over it all.
MISSION = {
    'land': {'height_map': 'test1.png', 'vertical_scale': 0.075, 'terrain_scale': 2200},
    'sky': {'dome': 'sky.png', 'minimap': 'mini.png', 'style': 'caribbean'},
    'nodes': [
        {'node': 'start', 'id': 2, 'at': [1, 2, 3],
         'trigger': {'kind': 'Checkpoint', 'name': 'Checkpoint_0', 'action': 'spawn', 'target': 'tanks',
                     'dialog': 'LINE_1'}},
        {'node': 'tanks', 'id': 3, 'at': [0, 0, 0],
         'trigger': {'kind': 'EnemyWave', 'units': 2, 'action': 'goto_stage', 'target': 'end'}},
        {'node': 'wp1', 'at': [10, 0, 0], 'waypoint': {'next': 'wp2'}},
        {'node': 'wp2', 'at': [20, 0, 0], 'waypoint': {'next': None, 'action': 'show_dialog', 'target': 'end'}},
        {'node': 'tank1', 'id': 6, 'at': [0, 0, 0],
         'unit': {'side': 'Enemy', 'wave': 'tanks', 'type': 3, 'model': 'tank.bdae', 'weapon': 'tank_gun',
                  'route': 'wp1'}},
        {'node': 'tank2', 'id': 7, 'at': [0, 0, 0],
         'unit': {'side': 'Enemy', 'wave': 'tanks', 'type': 3, 'model': 'tank.bdae'}},
        {'node': 'end', 'id': 8, 'at': [0, 0, 0], 'trigger': {'kind': 'Dialog', 'stage': 1, 'action': 'complete'}},
        {'node': 'area', 'id': 9, 'at': [0, 0, 0], 'scale': [1000000, 1000000, 500000],
         'trigger': {'kind': 'Zone', 'stage': 1, 'zone_type': 0, 'color': 0, 'visible': True, 'show_stage': 1,
                     'hide_stage': 100, 'action_in': 'autopilot_off', 'action_out': 'autopilot_on'}},
    ],
}
TEXTS = '[LINE_1]\nEN = One\n'


def on_shaped_land(*moves):
    """The fixture over a small land of its own, the sea beyond x 50000, with
    nodes moved (node index, x, y); moving the first unit makes it a ship."""
    def apply(d):
        d['land']['make'] = {'tiles': 'test', 'style': 'coast', 'width': 65, 'count': 9,
                             'shape': {'shore': {'sea': '+x', 'line': [[-200000, 50000], [300000, 50000]]},
                                       'relief': 30, 'wiggle': 0}}
        for index, x, y in moves:
            d['nodes'][index]['at'][:2] = [x, y]
        if moves and moves[0][0] == 4:
            d['nodes'][4]['unit'].update(type=19, model='frigate.bdae')
            for w in (2, 3):
                d['nodes'][w]['at'][2] = 0
    return apply


def run(desc, out, *extra):
    src = os.path.join(out, 'test.json')
    with open(src, 'w') as f:
        json.dump(desc, f)
    texts = os.path.join(out, 'texts.txt')
    with open(texts, 'w') as f:
        f.write(TEXTS)
    return subprocess.run([sys.executable, *TOOL, src, out, '--scene-only', '--texts', texts] + list(extra),
                          capture_output=True, text=True)


def made_dome(sky):
    """The sky dome the whole tool makes of the test mission under sky, as
    Pillow reads it (not the tool's own writer)."""
    from PIL import Image
    desc = copy.deepcopy(MISSION)
    desc['sky'] = sky
    with tempfile.TemporaryDirectory() as out:
        src = os.path.join(out, 'test.json')
        with open(src, 'w') as f:
            json.dump(desc, f)
        result = subprocess.run([sys.executable, *TOOL, src, out], capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        return Image.open(os.path.join(out, 'terrain', sky['dome'])).convert('RGB')


def user_data(scene):
    """Each node's name and its game attributes (name -> value)."""
    nodes = []
    for node in ET.parse(scene).getroot().findall('node'):
        name = next(a.get('value') for a in node.find('attributes') if a.get('name') == 'Name')
        nid = next(a.get('value') for a in node.find('attributes') if a.get('name') == 'Id')
        nodes.append((name, int(nid), {a.get('name'): a.get('value') for a in node.find('userData/attributes')}))
    return nodes


class MakeMissionTest(unittest.TestCase):
    def test_the_scene_holds_the_script_in_order_with_its_references_resolved(self):
        with tempfile.TemporaryDirectory() as out:
            result = run(MISSION, out)
            self.assertEqual(result.returncode, 0, result.stderr)
            nodes = user_data(os.path.join(out, 'missions', 'test.scn'))
        self.assertEqual([n[0] for n in nodes],
                         ['terrain', 'start', 'tanks', 'wp1', 'wp2', 'tank1', 'tank2', 'end', 'area'])
        data = {n[0]: n[2] for n in nodes}
        ids = {n[0]: n[1] for n in nodes}
        self.assertEqual(data['terrain']['HeightMap'], 'test1.png')
        start = data['start']
        self.assertEqual((start['!TriggerType'], start['Name'], start['StageID']), ('Checkpoint', 'Checkpoint_0', '0'))
        self.assertEqual((start['$ActionType'], start['_ActionObject'], start['$DialogID']),
                         ('1', 'Trigger - tanks', 'LINE_1'))
        self.assertEqual((data['tanks']['UnitsCount'], data['tanks']['$ActionType']), ('2', '4'))
        self.assertEqual(data['end']['$ActionType'], '9')
        # A waypoint's id is its place among the waypoints (a unit's first one is
        # taken by place, a next one by id); a firing waypoint carries its action.
        self.assertEqual((ids['wp1'], ids['wp2']), (0, 1))
        self.assertEqual(data['tank1']['^Waypoint'], str(ids['wp1']))
        self.assertEqual(data['tank2']['^Waypoint'], '-1')
        self.assertEqual(data['wp1']['^Next'], str(ids['wp2']))
        self.assertEqual(data['wp2']['^Next'], '-1')
        self.assertEqual((data['wp1']['$WaypointAction'], data['wp2']['$WaypointAction']), ('0', '1'))
        self.assertEqual((data['wp2']['$ActionType'], data['wp2']['_ActionObject']), ('3', 'Trigger - end'))
        # Units: side, wave, kind of weapon and model as the level reads them.
        tank = data['tank1']
        self.assertEqual((tank['!GameType'], tank['_SpawnTrigger'], tank['$UnitType'], tank['$WeaponType'],
                          tank['!ColladaFile'], tank['CanAttackPlayer']),
                         ('Enemy', 'tanks', '3', '3', 'tank.bdae', 'true'))
        self.assertNotIn('$EnemyColladaFile', tank)

    def test_a_script_that_cannot_work_is_refused_with_its_fault_named(self):
        def change(path, value):
            def apply(d):
                target = d
                for key in path[:-1]:
                    target = target[key]
                if value is None:
                    del target[path[-1]]
                else:
                    target[path[-1]] = value
            return apply

        def drop_node(name):
            return lambda d: d['nodes'].remove(next(n for n in d['nodes'] if n['node'] == name))

        def ship_route_at(height):
            def apply(d):
                d['nodes'][4]['unit'].update(type=19, model='frigate.bdae')
                d['nodes'][3]['at'][2] = height
            return apply

        cases = [
            ('a ship on land', on_shaped_land((4, 0, 0)), 'a ship, but tank1 at (0, 0) lies on land'),
            ('a ship whose route runs ashore', on_shaped_land((4, 200000, 0), (2, 200000, 30000)),
             'a ship, but its waypoint "wp2" at (20, 0) lies on land'),
            ('a tank in the sea', on_shaped_land((5, 200000, -20000)),
             'stands on the ground, but (200000, -20000) lies in the water'),
            ('a target no trigger has', change(['nodes', 0, 'trigger', 'target'], 'tank'), 'no trigger named "tank"'),
            ('a wave counting more units than join it', change(['nodes', 1, 'trigger', 'units'], 3),
             'counts 3 units but 2 join it'),
            ('a unit of a wave that is not there', change(['nodes', 5, 'unit', 'wave'], 'planes'),
             'no wave named "planes"'),
            ('a unit joining a dialogue', change(['nodes', 5, 'unit', 'wave'], 'end'), 'no wave named "end"'),
            ('a route to no waypoint', change(['nodes', 4, 'unit', 'route'], 'wp9'), 'no waypoint named "wp9"'),
            ('a next waypoint that is not there', change(['nodes', 2, 'waypoint', 'next'], 'wp3'),
             'no waypoint named "wp3"'),
            ('a line no table holds', change(['nodes', 0, 'trigger', 'dialog'], 'LINE_2'),
             'dialog "LINE_2" is in no string table'),
            ('an action by an unknown name', change(['nodes', 6, 'trigger', 'action'], 'win'), 'unknown action "win"'),
            ('an action that needs a target without one', change(['nodes', 0, 'trigger', 'target'], None),
             'action 1 needs a target'),
            ('no start', drop_node('start'), 'no trigger "Checkpoint_0"'),
            ('no ending', change(['nodes', 6, 'trigger', 'action'], 'none'), 'no trigger completes the mission'),
            ('no area', drop_node('area'), 'no area'),
            ('an area not drawn', change(['nodes', 7, 'trigger', 'visible'], False), 'an area is drawn'),
            ('a node outside the area', change(['nodes', 7, 'scale'], [15, 15, 500000]),
             'node "wp2": at (20, 0) lies outside the mission\'s area'),
            ('two nodes with one id', change(['nodes', 5, 'id'], 3), 'id 3 used twice'),
            ('a waypoint id other than its place', change(['nodes', 3, 'id'], 4), 'its id is its place'),
            ('an aircraft with a model file', change(['nodes', 5, 'unit', 'type'], 0),
             "an aircraft's model is an aircraft id"),
            ('a ship whose route climbs off the sea', ship_route_at(5000),
             'waypoint "wp2" lies 5000 off the unit\'s height'),
            ('a key the kind does not have', change(['nodes', 1, 'trigger', 'hud'], True),
             'key "hud" is not one of a EnemyWave trigger'),
            ('an objective on a cinematic, which the game never shows',
             change(['nodes', 6, 'trigger'], {'kind': 'Cinematic', 'stage': 1, 'cinematic': 1, 'action': 'complete',
                                              'objective': 'LINE_1'}),
             'a cinematic\'s objective is never shown'),
        ]
        for what, apply, fault in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as out:
                desc = copy.deepcopy(MISSION)
                apply(desc)
                result = run(desc, out)
                self.assertEqual(result.returncode, 1, what)
                self.assertIn(fault, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, 'missions')), 'nothing written')

    def test_a_ship_sails_on_water_and_a_tank_stands_on_land(self):
        desc = copy.deepcopy(MISSION)
        on_shaped_land((4, 200000, 0), (2, 200000, 30000), (3, 150000, -30000))(desc)
        with tempfile.TemporaryDirectory() as out:
            result = run(desc, out)
            self.assertEqual(result.returncode, 0, result.stderr)
            data = {n[0]: n[2] for n in user_data(os.path.join(out, 'missions', 'test.scn'))}
        self.assertEqual(data['tank1']['!ColladaFile'], 'frigate.bdae')

    def test_a_night_sky_is_dark_from_its_top_to_its_haze_and_a_day_sky_stays_blue(self):
        night = {'dome': 'night.png', 'minimap': 'mini.png', 'style': 'caribbean', 'haze': [20, 26, 40],
                 'overhead': [3, 6, 18]}
        day = {'dome': 'day.png', 'minimap': 'mini.png', 'style': 'caribbean', 'haze': [20, 26, 40]}
        columns = {}
        for sky in (night, day):
            img = made_dome(sky)
            self.assertEqual(img.size, (256, 128))
            columns[sky['dome']] = [img.getpixel((17, y)) for y in range(img.size[1])]
        rows = columns['night.png']
        for a, b in zip(rows[0], (3, 6, 18)):
            self.assertLessEqual(abs(a - b), 2, 'the top is the colour overhead: %s' % (rows[0],))
        for a, b in zip(rows[-1], (20, 26, 40)):
            self.assertLessEqual(abs(a - b), 3, 'the horizon is the haze: %s' % (rows[-1],))
        # Dark all the way up, not a day's blue above a tinted band.
        self.assertTrue(all(max(p) <= 40 for p in rows), rows)
        self.assertTrue(all(sum(a) <= sum(b) for a, b in zip(rows, rows[1:])), 'it brightens towards the haze')
        self.assertGreater(columns['day.png'][0][2], 120, 'a day dome keeps its blue overhead')

    def test_a_day_skys_haze_is_a_low_band_over_the_horizon(self):
        """A desert's pale haze is the horizon's colour but only tints the sky
        within some 9 degrees of it (the dome's rows from the zenith, 0, to the
        horizon, 1, are its 90 degrees): from 18 degrees it filled the upper
        half of a level view like a wall."""
        haze = (192, 190, 178)
        img = made_dome({'dome': 'day.png', 'minimap': 'mini.png', 'style': 'desert', 'haze': list(haze)})
        h = img.size[1]
        at = lambda degrees: img.getpixel((40, min(h - 1, int((1 - degrees / 90) * h))))
        for a, b in zip(at(0), haze):
            self.assertLessEqual(abs(a - b), 6, 'the horizon is the haze: %s' % (at(0),))
        for degrees in (8, 15):
            r, g, b = at(degrees)
            self.assertGreater(b - r, 50, 'blue sky %d degrees up, not haze: %s' % (degrees, (r, g, b)))

    def test_every_mission_of_the_game_is_written_with_its_texts(self):
        names = sorted(f for f in os.listdir(MISSIONS) if f.endswith('.json'))
        self.assertIn('middle_east.json', names)
        for name in names:
            with self.subTest(name), tempfile.TemporaryDirectory() as out:
                result = subprocess.run([sys.executable, *TOOL, os.path.join(MISSIONS, name), out, '--scene-only',
                                         '--texts', DIALOGUE], capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                nodes = user_data(os.path.join(out, 'missions', name.replace('.json', '.scn')))
                triggers = {d['Name'] for _, _, d in nodes if d.get('!GameType') == 'Trigger'}
                for node, _, d in nodes:
                    for key in ('_ActionObject', '_ObjectiveObject'):
                        if key in d:
                            self.assertIn(d[key].split('- ', 1)[1], triggers, '%s %s' % (node, key))


if __name__ == '__main__':
    unittest.main()
