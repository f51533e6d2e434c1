#!/usr/bin/env python3
"""scripts/setup beside a package manager that is busy: it waits for the lock a bounded time,
saying so, then installs; any other failure of apt-get ends it at once.

The script runs as it is, with stand-ins for dpkg-query (every package missing), sudo and apt-get
first on its PATH; the stand-in apt-get answers "Could not get lock" for the calls a case names."""

import os
import subprocess
import tempfile
import textwrap
import unittest

SETUP = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "setup")

APT_GET = textwrap.dedent("""\
    #!/bin/sh
    echo "$*" >> "$FAKE_DIR/calls"
    n=$(cat "$FAKE_DIR/tries" 2>/dev/null || echo 0)
    echo $((n + 1)) > "$FAKE_DIR/tries"
    if [ "$n" -ge "$FAKE_FIRST_LOCKED" ] && [ "$n" -lt $((FAKE_FIRST_LOCKED + FAKE_LOCKED_CALLS)) ]; then
      echo "E: Could not get lock $FAKE_LOCK. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi
    if [ -n "$FAKE_OTHER_FAILURE" ]; then
      echo "E: $FAKE_OTHER_FAILURE" >&2
      exit 100
    fi
    exit 0
    """)


def stand_in(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


class SetupWaitsForThePackageManager(unittest.TestCase):
    def run_setup(self, first_locked, locked_calls, wait_seconds, lock, other_failure):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        stand_in(folder.name, "apt-get", APT_GET)
        stand_in(folder.name, "dpkg-query", "#!/bin/sh\nexit 1\n")
        stand_in(folder.name, "sudo", '#!/bin/sh\nexec "$@"\n')
        env = dict(os.environ, PATH=folder.name + os.pathsep + os.environ["PATH"], FAKE_DIR=folder.name,
                   FAKE_FIRST_LOCKED=str(first_locked),                   FAKE_LOCKED_CALLS=str(locked_calls), FAKE_LOCK=lock, FAKE_OTHER_FAILURE=other_failure,
                   ZYL_SETUP_LOCK_WAIT=str(wait_seconds))
        done = subprocess.run(["bash", SETUP], env=env, capture_output=True, text=True, timeout=120)
        calls_path = os.path.join(folder.name, "calls")
        calls = []
        if os.path.exists(calls_path):
            with open(calls_path) as f:
                calls = f.read().splitlines()
        return done, [c.split()[0] for c in calls]

    def test_cases(self):
        cases = [
            # what, the first call answered "locked" and how many are, the wait's bound, the lock, another
            # failure: the exit code, the calls made, what is said
            ("the lists' lock held once, then free: waits, says so, installs",
             0, 1, 600, "/var/lib/apt/lists/lock", "", 0, ["update", "update", "install"],
             "waiting up to"),
            ("dpkg's lock taken by another program between the update and the install: the install waits",
             1, 1, 600, "/var/lib/dpkg/lock-frontend", "", 0, ["update", "install", "install"], "waiting up to"),
            ("still held at the end of the bound: gives up with a sentence, installs nothing",
             0, 1000, 0, "/var/lib/dpkg/lock-frontend", "", 100, ["update"],
             "the package manager was still busy after 0 s"),
            ("another failure is not waited on",
             0, 0, 600, "", "Unable to locate package xvfb", 100, ["update"], ""),
        ]
        for what, first, locked, wait, lock, other, code, calls, said in cases:
            with self.subTest(what):
                done, made = self.run_setup(first, locked, wait, lock, other)
                self.assertEqual(done.returncode, code, done.stdout + done.stderr)
                self.assertEqual(made, calls)
                if said:
                    self.assertIn(said, done.stdout + done.stderr)
                if locked == 0:
                    self.assertNotIn("waiting", done.stdout + done.stderr)
                if "waiting up to" in said:
                    self.assertIn("held by process 4242 (apt-get)", done.stdout)


if __name__ == "__main__":
    unittest.main()
