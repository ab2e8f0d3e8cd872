"""The standalone starts under X, shows its window titled Vexmora and exits cleanly when closed."""

import os
import unittest

from juce_state import parameter_values, read_processor_state, settings_path
from standalone_case import PARAMETER_IDS, StandaloneTestCase
from xsession import Standalone, XSession


class StandaloneSmoke(StandaloneTestCase):
    def test_starts_shows_its_window_and_saves_its_state_when_closed(self):
        with XSession() as session:
            app = Standalone(session, self.executable, self.home, self.cwd)
            app.start()
            self.assertEqual(app.title(), "Vexmora")
            self.assertEqual(app.editor_area()[2:], (800, 450))
            self.assertEqual(app.close(), 0)

        self.assertTrue(os.path.isfile(settings_path(self.home)))
        state = read_processor_state(self.home)
        self.assertEqual(state.tag, "PARAMETERS")
        self.assertEqual(sorted(parameter_values(state)), sorted(PARAMETER_IDS))


if __name__ == "__main__":
    unittest.main()
