#!/usr/bin/python3
"""Writes a profile list with one active profile "Profile_0" named "Pilot" whose
next mission is N and whose campaign's ending is still to come (as for a new
profile; every other byte zero), the layout the game reads, so that a scripted
run starts with that mission open and chosen:
    profile_at.py HOME N
(mission_<n>.script plays mission n from a home made this way, with N = n - 1)."""
import os
import struct
import sys


def main():
    home, mission = sys.argv[1], int(sys.argv[2])
    os.makedirs(home, exist_ok=True)
    profiles = bytearray(12 + 64 * 33)
    profiles[0:12] = struct.pack('<iii', 1, 1, 0)
    profiles[12] = 1
    profiles[13:22] = b'Profile_0'
    profile = bytearray(1525)
    profile[0:5] = b'Pilot'
    profile[16:20] = struct.pack('<i', mission)
    # Finishing the last mission shows the credits only once per profile.
    profile[20] = 1
    for name, data in (('Profiles', profiles), ('Profile_0', profile)):
        path = os.path.join(home, name)
        with open(path + '.tmp', 'wb') as f:
            f.write(data)
        os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
