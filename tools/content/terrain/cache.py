"""The land cache: a land's raw heights kept on disk once made.
"""
import glob
import hashlib
import json
import os
import zipfile

import numpy as np


# VYRE_LAND_CACHE, when set, names a folder where a land's raw heights (the slow part
# of a land, seconds for a mission's) are kept once made, under a name drawn from the
# text of this package's modules (any of them may change a land) and the land's
# description: the content's missions, its cinematics' checks and the tools' tests of
# one build tree each make a land once between them.
_SELF = None


def _package_digest():
    """One digest of the package's modules' texts, in the order of their names."""
    digest = hashlib.sha256()
    for path in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "*.py"))):
        digest.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()


def stored_heights(key, make):
    """make()'s (raw heights, city mask or None), kept in VYRE_LAND_CACHE when set."""
    folder = os.environ.get("VYRE_LAND_CACHE")
    if not folder:
        return make()
    global _SELF
    if _SELF is None:
        _SELF = _package_digest()
    name = hashlib.sha256((_SELF + json.dumps(key, sort_keys=True)).encode()).hexdigest()[:40]
    path = os.path.join(folder, name + ".npz")
    try:
        with np.load(path) as kept:
            return kept["raw"], (kept["city"] if "city" in kept.files else None)
    except (OSError, ValueError, KeyError, EOFError, zipfile.BadZipFile):
        pass  # not made yet, or cut short: made again below
    raw, city = make()
    os.makedirs(folder, exist_ok=True)
    tmp = "%s.tmp-%d" % (path, os.getpid())
    with open(tmp, "wb") as f:
        np.savez(f, raw=raw, **({} if city is None else {"city": city}))
    os.replace(tmp, path)
    return raw, city
