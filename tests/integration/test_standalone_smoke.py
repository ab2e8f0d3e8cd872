"""The standalone starts under X, shows its window titled Vexmora and exits cleanly when closed."""

import os
import unittest

from juce_state import parameter_values, read_processor_state, settings_path, write_processor_state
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

    def test_a_state_with_unusable_parameter_values_restores_defaults_and_quits(self):
        # A NaN that reached the editor's hidden sliders kept the message loop busy for good: the
        # window closed, the process never ended.
        values = {"emotion": "nan", "memory": "inf", "space": "-inf", "time": "1e309",
                  "comprehension": "5", "personality": "0.25"}
        params = "".join('<PARAM id="%s" value="%s"/>' % item for item in values.items())
        write_processor_state(self.home, '<PARAMETERS activeSkin="default">%s</PARAMETERS>' % params)

        with XSession() as session:
            app = Standalone(session, self.executable, self.home, self.cwd)
            app.start()
            self.assertEqual(app.close(), 0)

        state = read_processor_state(self.home)
        self.assertEqual(state.get("activeSkin"), "default")
        self.assertEqual(parameter_values(state), {"emotion": 0.0, "memory": 0.0, "space": 0.0, "time": 0.0,
                                                   "comprehension": 0.0, "personality": 0.25})


if __name__ == "__main__":
    unittest.main()
