"""Runs a command inside a fresh virtual X session and exits with its exit code."""

import subprocess
import sys

from xsession import XSession

if __name__ == "__main__":
    with XSession() as session:
        sys.exit(subprocess.run(sys.argv[1:], env=session.env).returncode)
