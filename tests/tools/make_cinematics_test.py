#!/usr/bin/python3
"""Checks tools/content/models/make_cinematics.py: its measure of a shot (the
camera's clearance over the land along its path, the share of the shot whose
subject reads) on small shots over a made-up hill; that a shot cutting one of
its subjects at any moment fails, but for a fly-past; that a shot missing its
subject, or cutting one of a pair, is framed on it; that its table of cinematics is the game's; and that
the missions' cinematics all pass, written with no ground-relative height left."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(SOURCE, 'tools', 'content', 'models')
from content.models import make_cinematics as c  # noqa: E402  (the package: PYTHONPATH holds tools/)


class Hill:
    """Flat ground at 0 but for a hill 3000 high whose top spans x in [5000, 9000]."""

    def __call__(self, x, y):
        return 3000.0 if 5000 <= x <= 9000 else 0.0

    highest = __call__


def shot(camera, target=((0, 0, 0, 1000), (4000, 0, 0, 1000)), actors=(), length=4000):
    nodes = {1: {"id": 1, "name": "Dummy_Target"}, 2: {"id": 2, "name": "Dummy_Camera"}}
    keys = {1: list(target), 2: list(camera)}
    for n, (model, path) in enumerate(actors, 3):
        nodes[n] = {"id": n, "name": "actor_%d" % n, "user": model}
        keys[n] = list(path)
    return c.Description("a shot", length, nodes, keys)


AT = (0.0, 0.0, 0.0, (0, 0, 0, 1))


class Measure(unittest.TestCase):
    def test_cases(self):
        # (what, camera keys, actors, lowest clearance at most/at least, share of the shot that reads)
        cases = [
            ("close behind the target, above flat land", ((0, -500, 0, 1200), (4000, -500, 0, 1200)), (),
             200, 1.0),
            ("through the hill on its way", ((0, 0, -600, 1200), (4000, 12000, -600, 1200)), (), -1800, None),
            ("far off: the target a speck", ((0, -20000, -20000, 5000), (4000, -20000, -20000, 5000)), (),
             None, 0.0),
            ("far off, but a frigate beside the target reads",
             ((0, -20000, 0, 5000), (4000, -20000, 0, 5000)),
             (("frigate.bdae", ((0, -2000, 0, 0), (4000, -2000, 0, 0))),), None, 1.0),
            ("the actor behind the camera does not count",
             ((0, -3000, 0, 1200), (4000, -3000, 0, 1200)),
             (("frigate.bdae", ((0, -6000, 0, 0), (4000, -6000, 0, 0))),), None, 0.0),
        ]
        for what, cam, actors, low, share in cases:
            with self.subTest(what):
                lowest, _, got = c.measure(shot(cam, actors=actors), Hill(), AT)
                if low is not None and low > 0:
                    self.assertGreaterEqual(lowest, low)
                elif low is not None:
                    self.assertLessEqual(lowest, low)
                if share is not None:
                    self.assertAlmostEqual(got, share, delta=0.05)

    def test_a_try_that_cannot_win_gives_up_and_one_that_can_is_measured_whole(self):
        # The frigate sails past the camera, read until it comes too near and
        # then behind it: a share of about a half, the camera clear of flat land.
        half = shot(((0, -3000, 0, 1200), (4000, -3000, 0, 1200)),
                    actors=(("frigate.bdae", ((0, 9000, 0, 0), (4000, -9000, 0, 0))),))
        whole = c.measure(half, c.Flat(), AT)
        self.assertAlmostEqual(whole[2], 0.5, delta=0.1)
        self.assertEqual(c.measure(half, c.Flat(), AT, beat=whole[2] - 0.01), whole)
        self.assertIsNone(c.measure(half, c.Flat(), AT, beat=whole[2]))
        # A camera through the hill cannot win whatever it shows.
        through = shot(((0, 0, -600, 1200), (4000, 12000, -600, 1200)))
        self.assertLess(c.measure(through, Hill(), AT)[0], c.CLEARANCE)
        self.assertIsNone(c.measure(through, Hill(), AT, beat=-1.0))

    def test_a_named_subject_is_checked_alone(self):
        # The camera close behind the target: the aircraft reads, the frigate
        # 20000 to the side is out of the picture.
        d = shot(((0, -500, 0, 1200), (4000, -500, 0, 1200)),
                 actors=(("frigate.bdae", ((0, 20000, 0, 0), (4000, 20000, 0, 0))),))
        self.assertAlmostEqual(c.measure(d, Hill(), AT)[2], 1.0, delta=0.05)
        self.assertAlmostEqual(c.measure(d, Hill(), AT, ["actor_"])[2], 0.0, delta=0.05)
        # A frigate beyond the hill from the camera does not read; before it, it does.
        for x, share in ((11000, 0.0), (2000, 1.0)):
            with self.subTest(x=x):
                d = shot(((0, -3000, 0, 400), (4000, -3000, 0, 400)), target=((0, 4000, 0, 300), (4000, 4000, 0, 300)),
                         actors=(("frigate.bdae", ((0, x, 0, 0), (4000, x, 0, 0))),))
                self.assertAlmostEqual(c.measure(d, Hill(), AT, ["actor_"])[2], share, delta=0.05)

    def test_an_actor_shows_its_extent_across_the_line_of_sight(self):
        # A truck 6000 ahead of the camera: side on (851 by 380 units) it reads
        # at 48 px, end on (nose towards -Y, the camera behind it; 288 by 380)
        # at 28 px it does not.
        for what, camera, share in (("side on", (-6000, 0, 0), 1.0), ("end on", (0, 6000, 0), 0.0)):
            with self.subTest(what):
                cam = tuple((t,) + camera for t in (0, 4000))
                d = shot(cam, target=((0, 0, 0, 0), (4000, 0, 0, 0)),
                         actors=(("truck.bdae", ((0, 0, 0, 0), (4000, 0, 0, 0))),))
                self.assertAlmostEqual(c.measure(d, c.Flat(), AT, ["actor_"])[2], share, delta=0.05)

    def test_a_named_subject_reads_only_whole_between_the_letterbox_bars(self):
        # The camera 6000 (12000 for the frigate) west of the target, 3000 up,
        # looking east level: each subject side on, large enough and its centre well
        # inside the picture, but a frigate whose bow runs past the picture's
        # edge or a truck under the bottom bar is cut, as the player sees it.
        cases = [
            ("a truck in the middle", "truck.bdae", 6000, (0, 0, 3000), 1.0),
            ("a truck under the bottom bar", "truck.bdae", 6000, (0, 0, 550), 0.0),
            ("a truck over the top bar", "truck.bdae", 6000, (0, 0, 5450), 0.0),
            ("a frigate in the middle", "frigate.bdae", 12000, (0, 0, 3000), 1.0),
            ("a frigate past the picture's edge", "frigate.bdae", 12000, (0, 8000, 3000), 0.0),
        ]
        for what, model, back, (x, y, z), share in cases:
            with self.subTest(what):
                cam = tuple((t, -back, 0, 3000) for t in (0, 4000))
                d = shot(cam, target=((0, 0, 0, 3000), (4000, 0, 0, 3000)),
                         actors=((model, ((0, x, y, z), (4000, x, y, z))),))
                self.assertAlmostEqual(c.measure(d, c.Flat(), AT, ["actor_"])[2], share, delta=0.05)

    def test_every_subject_must_show_whole_for_the_whole_shot(self):
        # The camera 6000 west of two trucks, 3000 up, looking east level between
        # them: the second reads well whatever the first does, but the shot
        # fails while the first is cut (under the bottom bar, past the picture's
        # side) at any moment of it, unless its leaving is the shot's point.
        mid, low = (0, -400, 3000), (0, -400, 550)
        cases = [
            ("both in the middle", ((0,) + mid, (4000,) + mid), (), []),
            ("under the bottom bar throughout", ((0,) + low, (4000,) + low), (), ["actor_3"]),
            ("past the picture's side throughout", ((0, 0, -5500, 3000), (4000, 0, -5500, 3000)), (), ["actor_3"]),
            ("under the bar from its first second on", ((0,) + mid, (1000,) + mid, (1050,) + low, (4000,) + low), (),
             ["actor_3"]),
            ("under the bar in its last second only", ((0,) + mid, (3000,) + mid, (3050,) + low, (4000,) + low), (),
             ["actor_3"]),
            ("under the bar for one moment", ((0,) + mid, (1950,) + mid, (2000,) + low, (2050,) + mid, (4000,) + mid),
             (), ["actor_3"]),
            ("leaving in its last second, a fly-past", ((0,) + mid, (3000,) + mid, (3050,) + low, (4000,) + low),
             ("actor_3",), []),
        ]
        cam = tuple((t, -6000, 0, 3000) for t in (0, 4000))
        for what, first, passing, cut in cases:
            with self.subTest(what):
                d = shot(cam, target=((0, 0, 0, 3000), (4000, 0, 0, 3000)),
                         actors=(("truck.bdae", first), ("truck.bdae", ((0, 0, 400, 3000), (4000, 0, 400, 3000)))))
                self.assertAlmostEqual(c.measure(d, c.Flat(), AT, ["actor_"])[2], 1.0, delta=0.05)
                with mock.patch.dict(c.SUBJECTS, {"x": ["actor_"]}), mock.patch.dict(c.FLY_PASTS, {"x": passing}):
                    _, _, problems = c.check("x", d, c.Flat(), AT)
                    share = c.all_whole(d, c.Flat(), AT, c.SUBJECTS["x"], passing)
                self.assertEqual([p.split()[0] for p in problems], cut, problems)
                self.assertEqual(share == 1.0, not cut, share)

    def test_a_shot_with_no_named_subject_holds_its_aircraft_and_wingmen_whole(self):
        # The camera 700 behind the player's aircraft: a wingman 300 beside it
        # shows, one 2000 beside it is past the picture's side; a camera straight
        # over the aircraft has no side to its picture and shows nothing whole.
        behind = ((0, -700, 0, 1050), (4000, 3300, 0, 1050))
        over = ((0, 0, 0, 1700), (4000, 4000, 0, 1700))
        for what, cam, aside, cut in (("behind, the wingman near", behind, 300, []),
                                      ("behind, the wingman far", behind, 2000, ["wingman_left"]),
                                      ("straight over it", over, 300, ["its", "Dummy_Target", "wingman_left"])):
            with self.subTest(what):
                d = shot(cam, target=((0, 0, 0, 1000), (4000, 4000, 0, 1000)))
                d.nodes[3] = {"id": 3, "name": "wingman_left"}
                d.keys[3] = [(0, 0, aside, 1000), (4000, 4000, aside, 1000)]
                self.assertEqual([p.split()[0] for p in c.check("x", d, c.Flat(), AT)[2]], cut)

    def test_a_pair_cut_by_its_camera_is_framed_whole(self):
        # Two trucks 3000 apart side by side, the camera close on one: framed, both
        # show whole for most of the shot.
        d = shot(((0, -2500, -1500, 300), (4000, -2500, 2500, 300)), target=((0, 0, 0, 800), (4000, 0, 4000, 800)),
                 actors=(("truck.bdae", ((0, 0, -1500, 0), (4000, 0, 2500, 0))),
                         ("truck.bdae", ((0, 3000, -1500, 0), (4000, 3000, 2500, 0)))))
        self.assertLess(min(w for _, w in c.wholes(d, c.Flat(), AT, ["actor_"])), c.MOST)
        d.keys[2] = c.framed_on(d, c.Flat(), AT, ["actor_"])
        with mock.patch.dict(c.SUBJECTS, {"x": ["actor_"]}):
            self.assertEqual(c.check("x", d, c.Flat(), AT)[2], [])

    def test_a_shots_place_must_show_whole(self):
        # A truck in the middle reads; a town of four blocks 6000 ahead too
        # while it lies in the picture, not when one block lies past its edge.
        d = shot(((0, -6000, 0, 1000), (4000, -6000, 0, 1000)), target=((0, 0, 0, 1000), (4000, 0, 0, 1000)),
                 actors=(("truck.bdae", ((0, 0, 0, 1000), (4000, 0, 0, 1000))),))
        mission = {"nodes": [{"node": "town_%d" % k, "at": [x, y, 0], "static": {"model": "town_block.bdae"}}
                             for k, (x, y) in enumerate(((0, 1000), (0, -1000), (2000, 1000), (2000, -1000)))]}
        town = c.place_points(mission, c.Flat(), "town_")
        self.assertEqual(c.check("x", d, c.Flat(), AT, town)[2], [])
        mission["nodes"][0]["at"] = [0, 9000, 0]
        _, _, problems = c.check("x", d, c.Flat(), AT, c.place_points(mission, c.Flat(), "town_"))
        self.assertTrue(any("its place whole" in p for p in problems), problems)
        with self.assertRaises(c.CinematicError):
            c.place_points(mission, c.Flat(), "village_")

    def test_a_missed_subject_is_framed_on(self):
        # The camera looks at the aircraft from far off; the trucks under its
        # path are specks until framed on.
        d = shot(((0, 0, -30000, 5000), (4000, 0, -30000, 5000)), target=((0, -3000, 3000, 600), (4000, 3000, 3000, 600)),
                 actors=(("truck.bdae", ((0, 0, 3000, 0), (4000, 400, 3000, 0))),))
        self.assertLess(c.measure(d, c.Flat(), AT, ["actor_"])[2], c.MOST)
        d.keys[2] = c.framed_on(d, c.Flat(), AT, ["actor_"])
        lowest, _, share = c.measure(d, c.Flat(), AT, ["actor_"])
        self.assertGreaterEqual(share, c.MOST)
        self.assertGreaterEqual(lowest, c.CLEARANCE)

    def test_ground_keys_follow_the_land_between_written_ones(self):
        # Two keys either side of the hill: the truck climbs over it, not through.
        d = Description_parse("clip cinematic 0 1000\nnode 1 name Dummy_Target\nnode 2 name Dummy_Camera\n"
                              "node 3 name actor_a user truck.bdae\n"
                              "animation 1 1 position key 0 0 0 900 key 1000 0 0 900\n"
                              "animation 2 2 position key 0 0 -900 700 key 1000 0 -900 700\n"
                              "animation 3 3 position key 0 2000 0 g+0 key 1000 12000 0 g+0\n")
        d.resolve(Hill(), AT)
        self.assertAlmostEqual(d.position(3, 500)[2], 3000.0)

    def test_check_names_what_fails(self):
        _, _, problems = c.check("x", shot(((0, 0, -600, 1200), (4000, 12000, -600, 1200))), Hill(), AT)
        self.assertTrue(any("over the land" in p for p in problems), problems)
        _, _, problems = c.check("x", shot(((0, -20000, -20000, 5000), (4000, -20000, -20000, 5000))), Hill(), AT)
        self.assertTrue(any("px or more" in p for p in problems), problems)

    def test_a_speck_is_framed_on_its_subject_above_the_hill(self):
        d = shot(((0, -20000, -20000, 500), (4000, -20000, -20000, 500)),
                 target=((0, 0, 0, 3600), (4000, 14000, 0, 3600)))
        d.keys[2] = c.framed(d, Hill(), AT, on_actor=False)
        lowest, share, problems = c.check("x", d, Hill(), AT)
        self.assertEqual(problems, [])
        self.assertGreaterEqual(lowest, c.CLEARANCE)

    def test_an_actors_scale_is_refused_as_the_game_never_draws_it(self):
        text = ("clip cinematic 0 1000\nnode 1 name Dummy_Target\nnode 2 name Dummy_Camera\n"
                "node 3 name actor_rocket user rocket.bdae scale 3 3 3\n")
        with self.assertRaisesRegex(c.CinematicError, "scale"):
            Description_parse(text)
        # A dummy's scale is its own business.
        Description_parse(text.replace("actor_rocket user rocket.bdae", "Dummy_Player"))

    def test_ground_relative_heights_follow_the_land(self):
        d = Description_parse("clip cinematic 0 1000\nnode 1 name Dummy_Target\nnode 2 name Dummy_Camera\n"
                              "node 3 name actor_a user truck.bdae\n"
                              "animation 1 1 position key 0 6000 0 g+900 key 1000 0 0 g+900\n"
                              "animation 2 2 position key 0 0 -900 700 key 1000 0 -900 700\n"
                              "animation 3 3 position key 0 7000 0 g+0 key 1000 0 0 g+0\n")
        d.resolve(Hill(), (0.0, 0.0, 500.0, (0, 0, 0, 1)))
        self.assertEqual([k[3] for k in d.keys[1]], [3400.0, 400.0])
        # Keyed every FOLLOW_MS: on the hill, then off it.
        self.assertEqual([k[3] for k in d.keys[3]], [2500.0, 2500.0, -500.0, -500.0, -500.0])
        self.assertNotIn("g+", d.text())


def Description_parse(text):
    return c.Description.parse(text, "test")


class Table(unittest.TestCase):
    def test_the_games_table(self):
        with open(os.path.join(SOURCE, 'sources', 'game', 'Game_Design', 'GameDesign.h'), encoding='utf-8') as f:
            text = f.read()
        block = text[text.index('CINEMATICS_FILES'):]
        block = block[:block.index('};')]
        self.assertEqual(re.findall(r'"([^"]+)\.bdae"', block), c.CINEMATICS)


class Missions(unittest.TestCase):
    def test_every_cinematic_passes_and_is_written(self):
        with tempfile.TemporaryDirectory() as out:
            run = subprocess.run([sys.executable, '-m', 'content.models.make_cinematics',
                                  os.path.join(SOURCE, 'tools', 'content', 'missions'),
                                  os.path.join(MODELS, 'cinematics'), out, '--figures'],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            # Every shot a mission plays has every node of its subject whole in
            # every sample (a fly-past's leaving node aside).
            shares = re.findall(r'^(\S+) .* all whole +(\d+)%', run.stdout, re.M)
            self.assertEqual(len(shares), len(c.triggers(os.path.join(SOURCE, 'tools', 'content', 'missions'))))
            for name, share in shares:
                self.assertEqual(share, '100', name)
            self.assertEqual(sorted(os.listdir(out)), sorted(n + '.txt' for n in c.CINEMATICS))
            for name in os.listdir(out):
                with open(os.path.join(out, name), encoding='utf-8') as f:
                    self.assertNotIn('g+', f.read(), name)


if __name__ == '__main__':
    unittest.main()
