"""Runs a Windows test program under Wine and exits with its status.

    run_under_wine.py [--prefix FOLDER] PROGRAM.exe [ARGUMENTS...]

The Wine prefix is FOLDER, else WINEPREFIX (ctest gives each Windows build folder its own); it is
made first when it does not exist yet, once even when several tests start together. Wine's own messages are
off unless WINEDEBUG says otherwise, and Wine offers no Mono or Gecko installs. When the program
has ended, Wine's helper processes of the prefix are ended too: they keep the display they were
started on, and the next test may bring another (or none)."""

import fcntl
import os
import subprocess
import sys

WINE_OPTIONS = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def wine_environment(prefix=None):
    """The environment for a Wine command: this one, with the quiet defaults above and the prefix."""
    environment = dict(os.environ)
    for name, value in WINE_OPTIONS.items():
        environment.setdefault(name, value)
    if prefix is not None:
        environment["WINEPREFIX"] = prefix
    return environment


def ensure_prefix(environment):
    """Makes the prefix of the environment unless a complete one is there."""
    prefix = environment.get("WINEPREFIX")
    if not prefix:
        sys.exit("run_under_wine.py: WINEPREFIX is not set")
    os.makedirs(os.path.dirname(os.path.abspath(prefix)), exist_ok=True)
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            subprocess.run(["wineboot", "--init"], env=environment, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            subprocess.run(["wineserver", "--wait"], env=environment, check=True, timeout=300)


def end_wine(environment):
    """Ends every Wine process of the environment's prefix."""
    subprocess.run(["wineserver", "--kill"], env=environment, timeout=60)
    subprocess.run(["wineserver", "--wait"], env=environment, timeout=60)


def run(arguments, environment=None):
    environment = environment or wine_environment()
    ensure_prefix(environment)
    try:
        return subprocess.run(["wine", *arguments], env=environment).returncode
    finally:
        end_wine(environment)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    prefix = None
    if arguments[:1] == ["--prefix"] and len(arguments) >= 2:
        prefix, arguments = os.path.abspath(arguments[1]), arguments[2:]
    if not arguments:
        sys.exit(__doc__)
    sys.exit(run(arguments, wine_environment(prefix)))
