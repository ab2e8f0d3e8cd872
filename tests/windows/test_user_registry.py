"""The unit tests under Wine leave the user's registry as it was: they point the product at scratch
folders of their own, never at the user's shell folders. In a fresh Wine prefix of this test's own,
the user's registry (user.reg) is read, VexmoraTests.exe runs its headless tests, and the registry
is read again once Wine has ended and written it back; every key outside Wine's own
(Software\\Wine, where Wine keeps its font cache) must be as it was, down to the time Wine stamps
on a key when it is written: a test that points a shell folder elsewhere and back again still
wrote the user's registry, and a crash in between would have left it so.

Environment: VEXMORA_UNIT_TESTS (VexmoraTests.exe), VEXMORA_UNIT_TEST_FILTER (its gtest filter),
VEXMORA_REGISTRY_PREFIX (the Wine prefix to make)."""

import os
import re
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from run_under_wine import end_wine, ensure_prefix, wine_environment  # noqa: E402

KEY_LINE = re.compile(r"^\[(?P<key>.*)\]")
WINES_OWN_KEYS = "Software\\\\Wine"


def user_registry_keys(prefix):
    """The keys of the prefix's user.reg, each with its lines: the time it was last written, its values."""
    keys, key = {}, None
    with open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="replace") as registry:
        for line in registry:
            line = line.rstrip("\n")
            match = KEY_LINE.match(line)
            if match:
                key = match.group("key")
                keys[key] = [line]
            elif key is not None and line:
                keys[key].append(line)
    return {name: values for name, values in keys.items() if not name.startswith(WINES_OWN_KEYS)}


class UnitTestsUnderWine(unittest.TestCase):
    def test_leave_the_users_registry_as_it_was(self):
        prefix = os.environ["VEXMORA_REGISTRY_PREFIX"]
        shutil.rmtree(prefix, ignore_errors=True)
        environment = wine_environment(prefix)
        ensure_prefix(environment)
        end_wine(environment)
        before = user_registry_keys(prefix)
        self.assertTrue(any("Shell Folders" in key for key in before), "the fresh prefix has no shell folders")

        try:
            result = subprocess.run(["wine", os.environ["VEXMORA_UNIT_TESTS"],
                                     "--gtest_filter=" + os.environ["VEXMORA_UNIT_TEST_FILTER"]],
                                    env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    text=True, errors="replace", timeout=600)
        finally:
            end_wine(environment)
        self.assertEqual(result.returncode, 0, result.stdout[-4000:])

        after = user_registry_keys(prefix)
        changed = sorted(key for key in before.keys() | after.keys() if before.get(key) != after.get(key))
        self.assertEqual(changed, [], "\n".join(
            f"{key}: before {sorted(set(before.get(key, [])) - set(after.get(key, [])))}, "
            f"after {sorted(set(after.get(key, [])) - set(before.get(key, [])))}" for key in changed))
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
