"""The player's 26 aircraft as numbers: make_aircraft.py lofts each into a model
and paints its texture from these measures.

Axes of this table: x back from the nose tip, y to the right, z up; metres.
  length, span   overall
  body           the fuselage: w, top, bottom (half width, height above and depth
                 below the axis at full size), nose (kind, fraction of the length):
                 pointed, radome (blunter), cone (an open ring with a shock cone),
                 faceted; droop (the nose tip's drop), box (section squareness: 2
                 round, higher boxier), tail_at (fraction where it starts to taper),
                 tail (w, top, bottom at the end), faceted (flat shading);
                 profile [(t, w, top, bottom, chine), ...] the type's own shaping
                 along its length (factors, eased between stations; chine: metres
                 the sides run out to an edge, a body blended into its wings or
                 strakes), crease (the chines are sharp)
  canopy         (x of its front, length, height, half width[, arches]) arches are
                 the frame's bows across the glass
  intakes        ducts beside or under the body, their front open: dict(x, len, y, z,
                 w, h, box); y > 0 is mirrored to both sides. Optional: taper (the
                 top narrower by that fraction), lean (the outer wall leaning in,
                 metres a metre up: with taper a caret's mouth), rake (the mouth's
                 lip swept back, metres a metre outboard and a metre up), lip (the
                 dark opening's size inside its lip), fair (the end's size and how
                 far it has slid towards the axis: the trunk fairing into the body)
  nacelles       engine ducts that run to nozzles of their own (same keys, plus r)
  nozzles        (count, radius, half spacing, z[, x of the exit]) at the body's end;
                 flat_nozzles (width, height over the radius) makes them flat
  wing, canard, tail
                 dict(plan=[(y, x of the leading edge, chord[, z]), ...] from root to
                 tip, z, dihedral (degrees, outboard of the root), tc (thickness to
                 chord))
  fins           dict(plan=[(height, x of the leading edge, chord), ...], y, z, cant
                 (degrees outward), tc); y > 0 gives a pair
  gun            (x, z, length, radius) a barrel under the nose
  ventrals       fins under the body (the fins' keys, cant past 90 degrees)
  tip_stores     (missile or pod, x of its front, length, radius) on each wing tip,
                 inside the span
  fairings       [(x, length, y, z, radius), ...] small round bodies (a brake
                 chute's housing)
  probe          (x of its tip, length, y, z, radius) a refuelling probe
  paint          scheme (see make_aircraft.py's SCHEMES), marking (blue, red or
                 green: our three air arms' badges), code (the tail's letters)
  flown          the measures (wing, fins...) the flown model's dummies are placed
                 by, where the type's shape has moved away from those the
                 missions' flights were tuned on: its missiles, wing tips and
                 control surfaces stay where the flights had them
"""


def variant(base, **changes):
    made = dict(base)
    made.update(changes)
    return made


F15C = dict(
    length=19.4, span=13.05,
    body=dict(w=0.8, top=0.85, bottom=0.75, nose=('radome', 0.2), box=2.6, tail_at=0.74, tail=(1.2, 0.5, 0.5)),
    canopy=(3.0, 3.6, 0.68, 0.48, 1),
    intakes=[dict(x=5.4, len=7.4, y=1.15, z=-0.05, w=0.5, h=0.68, box=5)],
    nozzles=(2, 0.5, 0.6, -0.05),
    wing=dict(plan=[(1.0, 8.6, 7.4), (6.52, 13.9, 1.9)], z=0.3, dihedral=-1, tc=0.05),
    tail=dict(plan=[(1.2, 16.4, 3.1), (4.3, 18.2, 1.3)], z=0.0, dihedral=0, tc=0.04),
    fins=dict(plan=[(0, 14.4, 3.9), (3.2, 17.3, 1.5)], y=1.05, z=0.55, cant=2, tc=0.05),
    paint=('airsup', 'blue', 'FE 117'),
)

SU27 = dict(
    length=21.9, span=14.7,
    body=dict(w=0.75, top=0.8, bottom=0.7, nose=('radome', 0.19), droop=0.25, tail_at=0.66, tail=(0.35, 0.3, 0.3)),
    canopy=(3.6, 3.8, 0.75, 0.5, 1),
    nacelles=[dict(x=7.2, len=13.8, y=1.15, z=-0.62, w=0.58, h=0.6, box=4, r=0.52)],
    wing=dict(plan=[(0.7, 5.2, 12.4), (1.7, 8.8, 8.8), (2.6, 10.6, 6.9), (7.35, 15.0, 2.1)], z=-0.15, dihedral=0,
              tc=0.045),
    tail=dict(plan=[(1.6, 18.2, 3.2), (4.95, 20.2, 1.3)], z=-0.55, dihedral=0, tc=0.04),
    fins=dict(plan=[(0, 15.6, 3.7), (3.9, 18.2, 1.7)], y=1.55, z=-0.1, cant=0, tc=0.05),
    paint=('flanker', 'red', '27 RD'),
)

MIG29 = dict(
    length=17.3, span=11.4,
    body=dict(w=0.62, top=0.72, bottom=0.6, nose=('pointed', 0.2), droop=0.12, tail_at=0.7, tail=(0.35, 0.3, 0.3)),
    canopy=(2.8, 3.2, 0.62, 0.42, 1),
    nacelles=[dict(x=5.4, len=11.5, y=1.0, z=-0.55, w=0.5, h=0.56, box=4, r=0.46)],
    wing=dict(plan=[(0.6, 4.2, 10.6), (1.6, 7.8, 7.2), (2.1, 9.0, 6.0), (5.7, 12.3, 1.6)], z=-0.1, dihedral=-2,
              tc=0.045),
    tail=dict(plan=[(1.4, 14.4, 2.6), (3.9, 15.9, 1.2)], z=-0.45, dihedral=0, tc=0.04),
    fins=dict(plan=[(0, 12.0, 3.2), (3.1, 14.8, 1.4)], y=1.35, z=0.0, cant=8, tc=0.05),
    paint=('fulcrum', 'red', '29 WS'),
)

AIRCRAFT = [
    ('Dassault_Rafale_M', dict(
        length=15.3, span=10.9,
        body=dict(w=0.7, top=0.75, bottom=0.7, nose=('pointed', 0.2), tail_at=0.8, tail=(0.85, 0.55, 0.5), box=2.5,
                  profile=[(0.2, 0.85, 1.0, 0.9, 0.0), (0.36, 1.0, 1.05, 1.0, 0.0), (0.5, 1.12, 1.05, 1.05, 0.2),
                           (0.7, 1.1, 1.0, 1.0, 0.15), (0.85, 1.0, 1.0, 1.0, 0.0)]),
        canopy=(2.5, 3.4, 0.62, 0.45, 1),
        # Under the canards, low on the sides: a half-round scoop, its lower lip
        # ahead.
        intakes=[dict(x=4.9, len=6.9, y=0.9, z=-0.317, w=0.5, h=0.6, box=2.6, taper=-0.15, rake=(0.3, 0.45),
                      lip=0.8, fair=(0.8, 0.75))],
        nozzles=(2, 0.42, 0.45, -0.1),
        wing=dict(plan=[(0.6, 7.4, 7.3), (5.45, 13.0, 1.4)], z=-0.3, dihedral=0, tc=0.04),
        # Broad swept canards on the intakes' shoulders, a little dihedral.
        canard=dict(plan=[(0.6, 4.6, 2.9), (2.85, 6.95, 0.95)], z=0.05, dihedral=12, tc=0.04),
        probe=(0.9, 2.3, 0.42, 0.62, 0.05),
        fins=dict(plan=[(0, 10.6, 4.2), (3.1, 13.4, 1.3)], y=0, z=0.5, cant=0, tc=0.05),
        paint=('navygrey', 'blue', 'MN 12'))),
    ('F18_superhornet', dict(
        length=18.3, span=13.6,
        body=dict(w=0.7, top=0.8, bottom=0.78, nose=('radome', 0.22), tail_at=0.78, tail=(1.05, 0.5, 0.5)),
        canopy=(3.0, 3.2, 0.64, 0.45, 1),
        intakes=[dict(x=6.4, len=4.0, y=0.98, z=-0.3, w=0.36, h=0.45, box=4)],
        nozzles=(2, 0.45, 0.55, -0.1),
        wing=dict(plan=[(0.6, 4.8, 9.5), (1.6, 8.3, 6.0), (6.8, 11.1, 2.0)], z=0.05, dihedral=-3, tc=0.05),
        tail=dict(plan=[(0.9, 14.8, 3.0), (3.3, 16.4, 1.3)], z=-0.1, dihedral=-2, tc=0.04),
        fins=dict(plan=[(0, 11.8, 3.4), (3.0, 13.9, 1.6)], y=0.75, z=0.5, cant=20, tc=0.05),
        paint=('navy', 'blue', 'NK 200'))),
    ('SU25', dict(
        length=15.5, span=14.4,
        body=dict(w=0.62, top=0.75, bottom=0.72, nose=('pointed', 0.18), droop=0.1, tail_at=0.72,
                  tail=(0.35, 0.35, 0.3)),
        canopy=(2.3, 2.4, 0.56, 0.42, 1),
        nacelles=[dict(x=5.0, len=9.6, y=1.15, z=0.0, w=0.55, h=0.62, box=2.4, r=0.38)],
        wing=dict(plan=[(0.8, 6.6, 4.4), (7.2, 9.0, 1.6)], z=0.25, dihedral=-2.5, tc=0.08),
        tail=dict(plan=[(0.3, 12.6, 2.4), (2.3, 13.6, 1.2)], z=0.45, dihedral=5, tc=0.05),
        fins=dict(plan=[(0, 11.3, 3.5), (3.0, 13.3, 1.6)], y=0, z=0.6, cant=0, tc=0.06),
        paint=('frogfoot', 'red', '25 SR'))),
    ('F15C_Eagle', F15C),
    ('SU27', SU27),
    ('F16A', dict(
        length=15.0, span=9.96,
        # The body blends into the strakes and wings: its sides run out to an
        # edge from the cockpit back to the wings' roots.
        body=dict(w=0.6, top=0.72, bottom=0.68, nose=('pointed', 0.2), tail_at=0.8, tail=(0.55, 0.55, 0.55),
                  crease=True,
                  profile=[(0.2, 0.95, 1.0, 0.85, 0.0), (0.3, 1.0, 1.0, 0.8, 0.12), (0.45, 1.15, 0.95, 0.85, 0.45),
                           (0.6, 1.2, 0.95, 0.95, 0.5), (0.75, 1.05, 1.0, 1.0, 0.12), (0.85, 1.0, 1.0, 1.0, 0.0)]),
        # The big frameless bubble well forward.
        canopy=(2.0, 3.9, 0.78, 0.48, 0),
        # The chin intake under the cockpit, its lower lip ahead, its trunk the
        # belly back to the engine.
        intakes=[dict(x=4.5, len=7.4, y=0, z=-0.78, w=0.66, h=0.48, box=3.4, rake=(0.0, 0.8), lip=0.84,
                      fair=(0.75, 0.8))],
        nozzles=(1, 0.55, 0, 0),
        wing=dict(plan=[(0.5, 4.4, 8.6), (1.5, 7.8, 5.2), (4.98, 10.8, 1.2)], z=-0.1, dihedral=0, tc=0.04),
        tail=dict(plan=[(0.5, 12.4, 2.7), (2.75, 14.0, 1.0)], z=-0.15, dihedral=-10, tc=0.04),
        fins=dict(plan=[(0, 10.5, 3.8), (3.0, 12.9, 1.3)], y=0, z=0.6, cant=0, tc=0.05),
        ventrals=dict(plan=[(0, 10.1, 1.4), (0.62, 10.8, 0.75)], y=0.5, z=-0.5, cant=155, tc=0.06),
        tip_stores=('missile', 9.7, 2.9, 0.1),
        fairings=[(12.9, 2.0, 0, 0.78, 0.16)],
        paint=('viper', 'blue', 'HV 401'))),
    ('F22_raptor', dict(
        length=18.9, span=13.56,
        # Chines from the nose back to the intakes; a broad flat body.
        body=dict(w=0.95, top=0.72, bottom=0.55, box=3.2, nose=('pointed', 0.22), tail_at=0.78,
                  tail=(1.15, 0.4, 0.35), crease=True,
                  profile=[(0.05, 1.0, 1.0, 1.0, 0.1), (0.22, 1.0, 1.0, 1.0, 0.3), (0.4, 1.1, 0.95, 1.0, 0.3),
                           (0.6, 1.2, 0.9, 1.0, 0.3), (0.78, 1.1, 1.0, 1.0, 0.2), (0.9, 1.0, 1.0, 1.0, 0.0)]),
        canopy=(2.5, 3.9, 0.66, 0.48, 0),
        # Caret intakes beside the cockpit: a parallelogram mouth, its outer
        # wall leaning in, its lip swept back outboard and down.
        intakes=[dict(x=5.0, len=8.2, y=1.28, z=-0.08, w=0.5, h=0.6, box=6, taper=0.3, lean=0.3, rake=(0.7, -0.45),
                      lip=0.84, fair=(0.9, 0.85))],
        nozzles=(2, 0.48, 0.62, 0),
        flat_nozzles=(1.1, 0.68),
        # A great diamond of a wing, its root chord half the length.
        wing=dict(plan=[(1.0, 6.9, 10.5), (6.78, 12.9, 2.0)], z=0.0, dihedral=-3, tc=0.04),
        # Diamond tailplanes: the trailing edge swept forward as the wing's.
        tail=dict(plan=[(1.2, 15.4, 4.2), (4.7, 18.3, 0.9)], z=0.0, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 13.6, 4.2), (2.7, 16.0, 1.6)], y=1.15, z=0.4, cant=28, tc=0.04),
        flown=dict(wing=dict(plan=[(1.0, 7.6, 9.6), (6.78, 12.9, 2.0)], z=0.0, dihedral=-3, tc=0.04)),
        paint=('stealthgrey', 'blue', 'AK 22'))),
    ('su47', dict(
        length=22.6, span=16.7,
        body=dict(w=0.75, top=0.8, bottom=0.7, nose=('pointed', 0.2), droop=0.15, tail_at=0.68,
                  tail=(0.4, 0.35, 0.3)),
        canopy=(3.8, 3.8, 0.72, 0.5, 1),
        nacelles=[dict(x=6.6, len=14.6, y=1.15, z=-0.5, w=0.6, h=0.6, box=4, r=0.5)],
        wing=dict(plan=[(0.8, 9.8, 8.6), (2.2, 11.0, 6.2), (8.35, 8.8, 2.4)], z=-0.1, dihedral=0, tc=0.045),
        canard=dict(plan=[(0.8, 6.2, 2.8), (3.0, 7.6, 1.2)], z=0.0, dihedral=0, tc=0.04),
        tail=dict(plan=[(1.6, 19.2, 2.8), (3.6, 20.5, 1.4)], z=-0.45, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 16.5, 3.8), (3.5, 19.0, 1.7)], y=1.5, z=-0.1, cant=10, tc=0.05),
        paint=('berkut', 'red', '01 BK'))),
    ('F117_nighthawk', dict(
        length=20.1, span=13.2,
        body=dict(w=1.7, top=1.1, bottom=0.4, nose=('faceted', 0.32), tail_at=0.62, tail=(1.3, 0.35, 0.3),
                  faceted=True),
        canopy=(3.2, 3.6, 0.45, 0.62, 0),
        intakes=[dict(x=6.0, len=3.0, y=1.25, z=0.45, w=0.5, h=0.32, box=1.6)],
        nozzles=(2, 0.32, 0.8, 0.05),
        wing=dict(plan=[(1.0, 3.2, 14.8), (6.6, 16.0, 2.4)], z=-0.1, dihedral=0, tc=0.03, faceted=True),
        fins=dict(plan=[(0, 16.4, 3.8), (3.0, 18.6, 1.8)], y=0.85, z=0.3, cant=45, tc=0.04, faceted=True),
        paint=('black', 'blue', 'HO 817'))),
    ('Eurofighter_2000', dict(
        length=15.96, span=10.95,
        body=dict(w=0.66, top=0.75, bottom=0.66, nose=('pointed', 0.22), tail_at=0.8, tail=(0.9, 0.5, 0.5), box=2.7,
                  profile=[(0.2, 0.85, 1.0, 0.8, 0.0), (0.35, 0.95, 1.0, 0.8, 0.0), (0.55, 1.2, 0.95, 0.9, 0.15),
                           (0.75, 1.25, 0.9, 1.0, 0.1), (0.85, 1.1, 0.95, 1.0, 0.0)]),
        canopy=(2.3, 3.5, 0.64, 0.45, 1),
        # The chin intake: a broad box under the body, its mouth a smile (the
        # lower lip ahead and wider), its trunk the belly under the wings.
        intakes=[dict(x=4.7, len=7.8, y=0, z=-0.7164, w=0.82, h=0.62, box=4.5, taper=0.18, rake=(0.0, 0.75), lip=0.8,
                      fair=(0.85, 0.85))],
        nozzles=(2, 0.42, 0.46, -0.05),
        # The cranked delta: swept more inboard than out.
        wing=dict(plan=[(0.7, 7.4, 7.4), (3.95, 11.71, 3.09), (5.47, 13.4, 1.4)], z=-0.3, dihedral=-2, tc=0.04),
        tip_stores=('pod', 12.9, 2.2, 0.12),
        # Canards well ahead of the wing, under the cockpit's sill.
        canard=dict(plan=[(0.5, 2.9, 2.3), (2.5, 4.2, 0.9)], z=0.02, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 11.3, 4.1), (3.4, 14.2, 1.2)], y=0, z=0.55, cant=0, tc=0.05),
        paint=('typhoon', 'blue', 'TF 31'))),
    ('Saab39', dict(
        length=14.1, span=8.4,
        body=dict(w=0.6, top=0.7, bottom=0.6, nose=('pointed', 0.2), tail_at=0.8, tail=(0.55, 0.5, 0.5),
                  profile=[(0.2, 0.9, 1.0, 0.95, 0.0), (0.4, 1.0, 1.0, 1.0, 0.0), (0.55, 1.1, 1.0, 1.0, 0.15),
                           (0.75, 1.0, 1.0, 1.0, 0.05), (0.85, 1.0, 1.0, 1.0, 0.0)]),
        canopy=(2.2, 3.0, 0.6, 0.4, 1),
        # D-shaped intakes high on the sides, the canards on their trunks.
        intakes=[dict(x=4.1, len=6.5, y=0.82, z=0.02, w=0.42, h=0.56, box=3.2, taper=0.1, rake=(0.5, 0.0), lip=0.78,
                      fair=(0.8, 0.8))],
        nozzles=(1, 0.46, 0, 0),
        # A cranked delta: a dogtooth where the outer panel, swept more, starts;
        # the trailing edge straight across; broad tips carrying missiles.
        wing=dict(plan=[(0.6, 7.0, 6.3), (2.3, 8.55, 4.75), (2.45, 8.1, 5.2), (4.2, 10.3, 2.8)], z=-0.15, dihedral=0,
                  tc=0.04),
        tip_stores=('missile', 9.8, 2.9, 0.1),
        # Big canards close ahead of the wing, high on the intakes.
        canard=dict(plan=[(0.6, 4.3, 2.75), (2.75, 5.95, 1.15)], z=0.4, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 9.7, 3.7), (2.9, 12.4, 1.2)], y=0, z=0.55, cant=0, tc=0.05),
        flown=dict(wing=dict(plan=[(0.6, 7.0, 6.3), (2.3, 8.6, 4.7), (4.2, 11.0, 1.6)], z=-0.15, dihedral=0,
                             tc=0.04)),
        paint=('gripen', 'green', 'NS 39'))),
    ('F35_JSF', dict(
        length=15.7, span=10.7,
        # A chunky body: chines from the nose, a hump behind the cockpit, one
        # big engine.
        body=dict(w=0.9, top=0.88, bottom=0.75, box=2.8, nose=('pointed', 0.2), tail_at=0.76,
                  tail=(0.68, 0.62, 0.55), crease=True,
                  profile=[(0.05, 1.0, 1.0, 1.0, 0.08), (0.22, 1.0, 1.0, 1.0, 0.22), (0.4, 1.25, 1.3, 1.05, 0.3),
                           (0.6, 1.4, 1.28, 1.1, 0.35), (0.76, 1.15, 1.05, 1.0, 0.15), (0.9, 1.0, 1.0, 1.0, 0.0)]),
        canopy=(2.4, 3.4, 0.62, 0.48, 0),
        # Caret intakes behind the cockpit, over a bump on the body's side.
        intakes=[dict(x=5.0, len=6.6, y=1.2, z=0.05, w=0.44, h=0.52, box=5, taper=0.35, lean=0.15, rake=(0.7, -0.25),
                      lip=0.84, fair=(0.85, 0.8))],
        nozzles=(1, 0.62, 0, 0),
        # A short trapezoid of a wing, less swept than the F-22's, broad at its
        # tips; big tailplanes.
        wing=dict(plan=[(1.0, 7.5, 6.0), (5.35, 10.0, 2.6)], z=0.0, dihedral=0, tc=0.05),
        tail=dict(plan=[(0.8, 12.5, 3.0), (3.5, 14.3, 1.3)], z=0.0, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 11.1, 3.6), (2.2944, 12.9, 2.0)], y=0.85, z=0.55, cant=25, tc=0.04),
        flown=dict(wing=dict(plan=[(1.0, 7.0, 6.5), (5.35, 10.2, 2.1)], z=0.0, dihedral=0, tc=0.05),
                   fins=dict(plan=[(0, 11.4, 3.1), (2.3, 13.3, 1.4)], y=0.85, z=0.55, cant=25, tc=0.04)),
        paint=('stealthgrey', 'blue', 'LF 35'))),
    ('A10_thunderbolt', dict(
        length=16.3, span=17.5,
        body=dict(w=0.72, top=0.82, bottom=0.85, nose=('radome', 0.13), tail_at=0.58, tail=(0.32, 0.38, 0.3)),
        canopy=(1.9, 2.6, 0.62, 0.45, 1),
        nacelles=[dict(x=8.6, len=4.4, y=1.55, z=1.05, w=0.68, h=0.68, box=2, r=0.45)],
        wing=dict(plan=[(0.6, 6.4, 3.3, -0.45), (3.0, 6.5, 3.2, -0.45), (8.75, 7.6, 1.9, 0.25)], z=-0.45,
                  dihedral=0, tc=0.12),
        tail=dict(plan=[(0.2, 13.9, 2.3), (2.9, 14.2, 1.9)], z=0.55, dihedral=0, tc=0.06),
        fins=dict(plan=[(-1.0, 13.8, 2.4), (1.9, 14.0, 1.9)], y=2.9, z=0.55, cant=0, tc=0.06),
        pylons=dict(plan=[(0, 9.4, 2.6), (0.95, 9.6, 2.4)], y=0.35, z=0.6, cant=58, tc=0.1),
        gun=(0.0, -0.35, 1.0, 0.13),
        paint=('warthog', 'blue', 'WD 10'))),
    # The Flanker with big canards beside the cockpit and taller, square-topped
    # fins.
    ('SU37', variant(SU27, canard=dict(plan=[(0.8, 5.3, 3.3), (3.5, 7.5, 1.3)], z=0.1, dihedral=0, tc=0.04),
                     fins=dict(plan=[(0, 15.3, 4.0), (3.9, 17.3, 2.6)], y=1.55, z=-0.1, cant=0, tc=0.05),
                     flown=dict(fins=SU27['fins']),
                     paint=('terminator', 'red', '711'))),
    # The Fulcrum grown: sharp root extensions reaching further forward, a
    # broader wing, a humped spine, dogtoothed tailplanes and a probe.
    ('mig33_superfulcrum', variant(
        MIG29,
        body=dict(MIG29['body'], crease=True,
                  profile=[(0.12, 1.0, 1.0, 1.0, 0.0), (0.25, 1.0, 1.1, 1.0, 0.12), (0.45, 1.0, 1.32, 1.0, 0.1),
                           (0.62, 1.0, 1.25, 1.0, 0.05), (0.75, 1.0, 1.0, 1.0, 0.0)]),
        wing=dict(plan=[(0.6, 3.2, 11.6), (1.75, 7.4, 7.6), (2.2, 8.5, 6.5), (5.7, 11.8, 2.3)], z=-0.1,
                  dihedral=-2, tc=0.045),
        tail=dict(plan=[(1.4, 14.0, 3.0), (2.7, 14.8, 2.3), (2.85, 14.45, 2.65), (4.1, 15.5, 1.5)], z=-0.45,
                  dihedral=0, tc=0.04),
        probe=(1.6, 2.6, -0.5, 0.55, 0.06),
        flown=dict(wing=MIG29['wing']),
        paint=('bluegrey', 'red', '33 SF'))),
    ('JAGUAR', dict(
        length=16.8, span=8.7,
        body=dict(w=0.6, top=0.66, bottom=0.6, nose=('pointed', 0.24), tail_at=0.8, tail=(0.62, 0.5, 0.45)),
        canopy=(2.9, 2.8, 0.55, 0.38, 1),
        intakes=[dict(x=4.6, len=4.0, y=0.76, z=0.15, w=0.32, h=0.44, box=3)],
        nozzles=(2, 0.36, 0.38, -0.05),
        wing=dict(plan=[(0.55, 7.7, 4.6), (4.35, 10.8, 1.3)], z=0.55, dihedral=-3, tc=0.05),
        tail=dict(plan=[(0.5, 13.6, 2.6), (2.3, 15.0, 1.1)], z=-0.1, dihedral=-10, tc=0.04),
        fins=dict(plan=[(0, 11.5, 3.4), (3.0, 14.2, 1.3)], y=0, z=0.55, cant=0, tc=0.05),
        paint=('jaguar', 'green', 'GA 06'))),
    ('xa20_razorback', dict(
        length=19.0, span=12.0,
        body=dict(w=0.92, top=0.68, bottom=0.52, box=3.4, nose=('pointed', 0.26), tail_at=0.78,
                  tail=(1.0, 0.38, 0.32)),
        canopy=(2.8, 3.6, 0.6, 0.45, 0),
        intakes=[dict(x=5.0, len=5.2, y=1.1, z=-0.3, w=0.5, h=0.42, box=5)],
        nozzles=(2, 0.46, 0.55, 0),
        wing=dict(plan=[(1.0, 8.2, 8.8), (6.0, 14.5, 2.0)], z=-0.05, dihedral=0, tc=0.04),
        canard=dict(plan=[(0.9, 5.0, 2.6), (2.7, 6.7, 1.0)], z=0.15, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 14.1, 3.5), (2.8, 16.6, 1.4)], y=1.0, z=0.4, cant=30, tc=0.04),
        paint=('razor', 'green', 'XR 20'))),
    ('F4_G', dict(
        length=19.2, span=11.7,
        body=dict(w=0.72, top=0.8, bottom=0.8, nose=('radome', 0.2), droop=0.22, tail_at=0.7,
                  tail=(0.3, 0.45, 0.2)),
        canopy=(2.9, 5.2, 0.6, 0.45, 2),
        intakes=[dict(x=5.0, len=5.6, y=1.0, z=0.05, w=0.4, h=0.66, box=3)],
        nozzles=(2, 0.45, 0.5, -0.45, 16.6),
        wing=dict(plan=[(0.7, 8.4, 6.8, -0.45), (3.9, 11.3, 3.7, -0.45), (5.85, 12.9, 1.8, -0.03)], z=-0.45,
                  dihedral=0, tc=0.05),
        tail=dict(plan=[(0.3, 16.4, 2.8), (2.8, 17.9, 1.3)], z=0.45, dihedral=-23, tc=0.04),
        fins=dict(plan=[(0, 13.9, 4.4), (3.3, 17.2, 1.5)], y=0, z=0.45, cant=0, tc=0.05),
        paint=('vietnam', 'blue', 'WW 69'))),
    ('mig21_fishbed', dict(
        length=14.7, span=7.15,
        body=dict(w=0.58, top=0.65, bottom=0.6, nose=('cone', 0.14), tail_at=0.86, tail=(0.5, 0.5, 0.5)),
        canopy=(3.0, 2.3, 0.5, 0.35, 1),
        nozzles=(1, 0.46, 0, 0),
        wing=dict(plan=[(0.5, 6.0, 5.2), (3.575, 10.7, 0.6)], z=-0.1, dihedral=-2, tc=0.04),
        tail=dict(plan=[(0.4, 11.9, 1.8), (1.9, 12.9, 0.7)], z=-0.1, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 9.6, 3.6), (3.2, 12.5, 1.0)], y=0, z=0.5, cant=0, tc=0.05),
        paint=('metal', 'red', '21'))),
    ('mig29_fulcrum', MIG29),
    ('mirage_2000', dict(
        length=14.4, span=9.1,
        body=dict(w=0.56, top=0.66, bottom=0.6, nose=('pointed', 0.22), tail_at=0.82, tail=(0.52, 0.5, 0.5)),
        canopy=(2.2, 2.9, 0.56, 0.4, 1),
        intakes=[dict(x=4.5, len=3.6, y=0.78, z=0.0, w=0.34, h=0.46, box=2)],
        nozzles=(1, 0.5, 0, 0),
        wing=dict(plan=[(0.6, 5.2, 8.8), (4.55, 11.4, 0.9)], z=-0.15, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 9.8, 3.9), (3.2, 12.5, 1.2)], y=0, z=0.5, cant=0, tc=0.05),
        paint=('twoblue', 'blue', 'EC 02'))),
    ('mirage_f1', dict(
        length=15.3, span=8.4,
        body=dict(w=0.6, top=0.66, bottom=0.6, nose=('pointed', 0.2), tail_at=0.8, tail=(0.52, 0.5, 0.5)),
        canopy=(2.6, 2.8, 0.55, 0.4, 1),
        intakes=[dict(x=4.4, len=3.6, y=0.8, z=0.12, w=0.36, h=0.5, box=2)],
        nozzles=(1, 0.5, 0, 0),
        wing=dict(plan=[(0.55, 7.0, 4.6), (4.2, 10.6, 1.5)], z=0.5, dihedral=-3, tc=0.05),
        tail=dict(plan=[(0.5, 12.8, 2.4), (2.5, 14.2, 1.0)], z=-0.1, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 10.8, 3.6), (3.2, 13.4, 1.3)], y=0, z=0.55, cant=0, tc=0.05),
        paint=('desert', 'green', 'DS 14'))),
    ('F14A_tomcat', dict(
        length=19.1, span=11.65,
        body=dict(w=0.72, top=0.76, bottom=0.7, nose=('radome', 0.2), tail_at=0.72, tail=(1.1, 0.22, 0.22)),
        canopy=(3.0, 4.8, 0.64, 0.45, 2),
        nacelles=[dict(x=6.0, len=12.4, y=1.4, z=-0.3, w=0.6, h=0.66, box=4.5, r=0.5)],
        wing=dict(plan=[(0.8, 5.2, 10.8), (2.6, 8.6, 7.6), (3.2, 10.2, 5.6), (5.82, 13.8, 2.0)], z=-0.05,
                  dihedral=0, tc=0.05),
        tail=dict(plan=[(1.7, 15.2, 3.6), (4.6, 17.6, 1.4)], z=-0.25, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 13.8, 3.8), (3.2, 16.9, 1.6)], y=1.4, z=0.35, cant=5, tc=0.05),
        paint=('tomcat', 'blue', 'NJ 101'))),
    ('x29', dict(
        length=14.7, span=8.3,
        body=dict(w=0.56, top=0.66, bottom=0.6, nose=('pointed', 0.22), tail_at=0.82, tail=(0.5, 0.5, 0.5)),
        canopy=(2.4, 2.6, 0.52, 0.38, 1),
        intakes=[dict(x=4.0, len=3.4, y=0.76, z=-0.05, w=0.3, h=0.46, box=2.5)],
        nozzles=(1, 0.46, 0, 0),
        wing=dict(plan=[(0.55, 8.6, 4.6), (4.15, 7.0, 1.6)], z=0.1, dihedral=0, tc=0.05),
        canard=dict(plan=[(0.6, 6.2, 2.8), (2.2, 6.9, 1.4)], z=0.05, dihedral=0, tc=0.04),
        tail=dict(plan=[(0.4, 12.8, 1.8), (1.0, 13.2, 1.2)], z=-0.25, dihedral=0, tc=0.04),
        fins=dict(plan=[(0, 10.5, 3.3), (2.8, 12.9, 1.2)], y=0, z=0.55, cant=0, tc=0.05),
        paint=('demonstrator', 'blue', 'X 29'))),
    ('yf23_black_widow_II', dict(
        length=20.6, span=13.3,
        body=dict(w=0.75, top=0.74, bottom=0.55, box=3, nose=('pointed', 0.22), tail_at=0.62,
                  tail=(0.4, 0.3, 0.25)),
        canopy=(2.4, 3.9, 0.64, 0.45, 0),
        nacelles=[dict(x=8.0, len=11.4, y=1.6, z=-0.15, w=0.7, h=0.5, box=4, r=0.44)],
        wing=dict(plan=[(1.0, 6.8, 12.0), (6.65, 11.6, 1.6)], z=-0.05, dihedral=0, tc=0.035),
        fins=dict(plan=[(0, 14.4, 4.9), (3.8, 17.9, 1.8)], y=1.65, z=0.35, cant=50, tc=0.04),
        paint=('widow', 'blue', 'YF 23'))),
    ('F15_Active', variant(F15C, canard=dict(plan=[(0.9, 6.5, 3.0), (3.2, 8.3, 1.2)], z=0.45, dihedral=20,
                                             tc=0.04),
                           paint=('active', 'blue', 'AX 837'))),
]
