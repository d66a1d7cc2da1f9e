"""The home a played script runs over: a copy of a home, given the profile that the
script's "# profile-at: N" line asks for (a profile whose next mission is N + 1), as
tests/game/play_script.sh gives it, and its sound files silenced one by one. For the
tools that play scripts through the game (flicker_count.py, mix_levels.py,
voice_margin.py)."""
import os
import re
import shutil
import subprocess
import sys

PROFILE_AT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "game", "scripts",
                          "profile_at.py")


def copy_home(home, run_home, script):
    """Copies home to run_home (which must not exist) with the profile script asks for."""
    shutil.copytree(home, run_home)
    with open(script, encoding="utf-8") as f:
        at = re.findall(r"^# profile-at: *(\d+)$", f.read(), re.M)
    if at:
        subprocess.run([sys.executable, PROFILE_AT, run_home, at[0]], check=True)


def silence(path):
    """Replaces a sound file of a home by silence as long, in the same format (sox)."""
    quiet = path + ".quiet.wav"
    subprocess.run(["sox", "-t", "wav", path, "-e", "ima-adpcm", "-t", "wav", quiet, "vol", "0"], check=True)
    os.replace(quiet, path)
