"""Vexmora inside a real DAW: Debian's Ardour 7, headless, through its Lua session tool (ardour7-lua)
with the "None (Dummy)" audio backend, whose capture ports play a sine, and its export tool
(ardour7-export). For one plug-in format, with a scratch HOME and no X display:

1. the plug-in is found by its name and maker, inserted on a stereo track, set to six values, and
   processes the tone while it is recorded; the session is saved;
2. the state that an editor would add (skin, patient, one damage mark) is written into the plug-in
   state Ardour saved, as Ardour keeps it;
3. a fresh process reopens the session, shows the values and saves two snapshots: one as reopened
   and one with the plug-in deactivated; the plug-in state it saves is the one written in step 2;
4. the region is exported through the plug-in and with it deactivated: the first is finite and
   more than a scaled copy of the second, which holds the tone.

Environment: VEXMORA_PLUGIN_BUNDLE, the Vexmora.vst3 or Vexmora.lv2 bundle (the build's, or the
system's for the installed package); only the folder that holds it is searched. Every Ardour process
runs under a deadline."""

import array
import base64
import glob
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from juce_state import binary_from_xml, decode_memory_block, encode_memory_block, xml_from_binary

NAME = "Vexmora"
MAKER = "Tallowfen"
LV2_URI = "https://tallowfen.com/plugins/vexmora"
# Parameter names as hosts show them, and the values the test sets (multiples of their 0.001 step).
VALUES = {"Emotion Regulation": 0.7, "Attention Regulation": 0.35, "Spatial Perception": 0.5,
          "Auditory Processing": 0.25, "Comprehension": 0.6, "Personality Regulation": 0.45}
IDS = {"Emotion Regulation": "emotion", "Attention Regulation": "memory", "Spatial Perception": "space",
       "Auditory Processing": "time", "Comprehension": "comprehension", "Personality Regulation": "personality"}
SESSION = "vexmora"
REOPENED = "reopened"
DEACTIVATED = "deactivated"
RECORD_SECONDS = 1.0
EXPORT_FADE_IN_SECONDS = 0.1
EXPORT_FADE_OUT_SECONDS = 0.01
PROCESS_DEADLINE = 120
NO_DISPLAY = ":none"
ARDOUR_LIBRARIES = "/usr/lib/ardour7"

# Shared by both Lua steps: the dummy backend playing a sine into the capture ports, a report line
# format the test reads back, and the plug-in's six parameters as Ardour exposes them: controls of
# the plug-in for the VST3, property controls for the LV2 (JUCE's LV2 parameters are patch
# properties, not control ports).
LUA_COMMON = r"""
local format = arg[1]
local kind = ({ vst3 = ARDOUR.PluginType.VST3, lv2 = ARDOUR.PluginType.LV2 })[format]
local property_controls = 8 -- PluginPropertyAutomation, which Ardour's Lua does not name

local function report (key, value) print (string.format ("@%s=%s", key, tostring (value))) end
local function fail (message) report ("error", message) os.exit (1) end

local function start_engine ()
  local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
  if backend:isnil () or backend:set_device_name ("Sine Wave") ~= 0 then fail ("no dummy backend") end
  if AudioEngine:start (false) ~= 0 then fail ("the engine did not start") end
end

local function parameter_controls (insert)
  local controls = {}
  local automatable = insert:to_automatable ()
  for parameter in automatable:all_automatable_params ():iter () do
    local control = automatable:automation_control (parameter, false)
    local type = parameter:type ()
    if not control:isnil ()
       and (type == ARDOUR.AutomationType.PluginAutomation or type == property_controls) then
      controls[control:desc ().label] = { control = control, type = type }
    end
  end
  return controls
end

local function wait_until (condition, seconds)
  local waited = 0
  while not condition () and waited < seconds do sleep (0.05) waited = waited + 0.05 end
  return condition ()
end
"""

LUA_CREATE = LUA_COMMON + r"""
local folder, name, seconds = arg[2], arg[3], tonumber (arg[4])
start_engine ()

local found = nil
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
  if info.type == kind and info.name == "Vexmora" and info.creator == "Tallowfen" then
    report ("found", info.unique_id .. " " .. info.path)
    found = info
  end
end
if not found then fail ("no plug-in named Vexmora by Tallowfen") end

local session = create_session (folder, name, 48000)
if not session then fail ("no session") end
local track = session:new_audio_track (2, 2, nil, 1, "Tone", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
report ("track_inputs", track:n_inputs ():n_audio ())
local plugin = ARDOUR.LuaAPI.new_plugin (session, found.unique_id, kind, "")
if plugin:isnil () then fail ("the plug-in was not instantiated") end
if track:add_processor_by_index (plugin, 0, nil, true) ~= 0 then fail ("the plug-in was not inserted") end
local insert = plugin:to_plugininsert ()
report ("inserted", track:nth_plugin (0):name ())

local controls = parameter_controls (insert)
for i = 5, #arg, 2 do
  local entry = controls[arg[i]]
  if not entry then fail ("no control " .. arg[i]) end
  entry.control:set_value (tonumber (arg[i + 1]), PBD.GroupControlDisposition.NoGroup)
  report ("set", arg[i] .. "|" .. entry.type)
end

for channel = 0, 1 do
  local capture = "system:capture_" .. (channel + 1)
  local port = track:input ():audio (channel)
  if not port:connected_to (capture) then port:connect (capture) end
  report ("input", channel .. "|" .. tostring (port:connected_to (capture)))
end

track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
session:maybe_enable_record (false)
insert:clear_stats ()
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
if not wait_until (function () return session:actively_recording () end, 10) then fail ("not recording") end
sleep (seconds)
report ("level_db", track:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterPeak))
local has_stats, stats = insert:get_stats (0, 0, 0, 0)
report ("process_cycles_timed", tostring (has_stats) .. "|" .. (has_stats and stats[3] or 0))
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
if not wait_until (function () return session:transport_stopped () end, 10) then fail ("did not stop") end
if not wait_until (function () return track:playlist ():region_list ():size () > 0 end, 10) then
  fail ("no region was recorded")
end
for region in track:playlist ():region_list ():iter () do report ("region", region:length ():samples ()) end

track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
if session:save_state ("", false, false, false, false, false) ~= 0 then fail ("not saved") end
report ("saved", name)
close_session ()
"""

LUA_REOPEN = LUA_COMMON + r"""
local folder, name, reopened, deactivated = arg[2], arg[3], arg[4], arg[5]
start_engine ()

local session = load_session (folder, name)
if not session then fail ("the session did not load") end
local track = session:route_by_name ("Tone")
if track:isnil () then fail ("no track") end
local plugin = track:nth_plugin (0)
if plugin:isnil () then fail ("no plug-in on the track") end
local insert = plugin:to_plugininsert ()
local info = insert:plugin (0):get_info ()
report ("reloaded", info.name .. "|" .. info.creator .. "|" .. info.unique_id .. "|" .. tostring (info.type == kind))
for label, entry in pairs (parameter_controls (insert)) do
  report ("value", label .. "|" .. entry.type .. "|" .. entry.control:get_value ())
end

if session:save_state (reopened, false, false, false, false, false) ~= 0 then fail ("not saved") end
insert:deactivate ()
if session:save_state (deactivated, false, false, false, false, false) ~= 0 then fail ("not saved") end
report ("saved", reopened .. "|" .. deactivated)
close_session ()
"""


def _scratch_environment(home):
    """This environment with another HOME, no display and no folders of the real user's. Without a
    DISPLAY, JUCE in the plug-in opens ":0.0", which may be another test's X server that goes away
    mid-run; a DISPLAY that names no server keeps it headless."""
    dropped = ("WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME")
    kept = {key: value for key, value in os.environ.items() if key not in dropped}
    return dict(kept, HOME=home, DISPLAY=NO_DISPLAY)


def _run(command, environment, cwd):
    """Runs one Ardour program to its end or its deadline; gives its output."""
    process = subprocess.Popen(command, env=environment, cwd=cwd, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        output, _ = process.communicate(timeout=PROCESS_DEADLINE)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        raise AssertionError("%s ran past %d s:\n%s" % (command[0], PROCESS_DEADLINE,
                                                         output.decode("utf-8", "replace")))
    text = output.decode("utf-8", "replace")
    if process.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s" % (" ".join(command), process.returncode, text))
    return text


def _reports(output):
    """The @key=value lines of a Lua step, as a list of values per key."""
    found = {}
    for line in output.splitlines():
        match = re.match(r"^@(\w+)=(.*)$", line)
        if match:
            found.setdefault(match.group(1), []).append(match.group(2))
    if "error" in found:
        raise AssertionError("Ardour step failed: %s\n%s" % (found["error"], output))
    return found


def _read_float_wav(path):
    """Channels of a 32-bit float WAV file, as lists of samples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssertionError("%s is no WAV file" % path)
    position, channels, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            tag, channels, _, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            if (tag, bits) != (3, 32):
                raise AssertionError("%s is not 32-bit float (format %d, %d bits)" % (path, tag, bits))
        elif chunk == b"data":
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
        position += 8 + size + (size & 1)
    if channels is None or samples is None:
        raise AssertionError("%s has no format or no data" % path)
    return [list(samples[c::channels]) for c in range(channels)]


def _rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))


def _canonical(element):
    return (element.tag, sorted(element.attrib.items()), [_canonical(child) for child in element])


# ---------------------------------------------------------------- the plug-in state as Ardour keeps it

class _Vst3State:
    """The VST3 plug-in state inside the session file: a VST3 preset (header, the component's data,
    the controller's, a chunk list) in base64. JUCE's component data is the processor's blob
    followed by the framework's own private data."""

    def __init__(self, folder, snapshot):
        self.path = os.path.join(folder, snapshot + ".ardour")
        with open(self.path, encoding="utf-8") as f:
            self.text = f.read()
        chunks = re.findall(r"<chunk>([^<]*)</chunk>", self.text)
        if len(chunks) != 1:
            raise AssertionError("%s holds %d VST3 chunks, not one" % (self.path, len(chunks)))
        self.encoded = chunks[0].strip()
        self.preset = base64.b64decode(self.encoded)

    def _entries(self):
        preset = self.preset
        if preset[:4] != b"VST3":
            raise AssertionError("the VST3 chunk is no VST3 preset")
        (list_offset,) = struct.unpack("<q", preset[40:48])
        if preset[list_offset:list_offset + 4] != b"List":
            raise AssertionError("the VST3 preset has no chunk list")
        (count,) = struct.unpack("<i", preset[list_offset + 4:list_offset + 8])
        entries = []
        for i in range(count):
            start = list_offset + 8 + 20 * i
            entries.append((preset[start:start + 4],) + struct.unpack("<qq", preset[start + 4:start + 20]))
        return entries

    def _component(self):
        for name, offset, size in self._entries():
            if name == b"Comp":
                return offset, size
        raise AssertionError("the VST3 preset holds no component state")

    def blob(self):
        offset, size = self._component()
        component = self.preset[offset:offset + size]
        start = component.find(b"VC2!")
        if start < 0:
            raise AssertionError("the VST3 component state holds no processor state")
        (length,) = struct.unpack("<I", component[start + 4:start + 8])
        return component[start:start + 9 + length]

    def replace_blob(self, blob):
        offset, size = self._component()
        old = self.blob()
        component = self.preset[offset:offset + size].replace(old, blob, 1)
        growth = len(component) - size
        # Everything after the component's data moves; the chunk list is rewritten with its offsets.
        rest = [(name, o, s) for name, o, s in self._entries() if name != b"Comp"]
        data = bytearray(self.preset[:offset]) + component
        entries = [(b"Comp", offset, len(component))]
        for name, o, s in rest:
            if o > offset:
                data += self.preset[o:o + s]
                entries.append((name, o + growth, s))
            else:
                entries.append((name, o, s))
        list_offset = len(data)
        data += b"List" + struct.pack("<i", len(entries))
        for name, o, s in entries:
            data += name + struct.pack("<qq", o, s)
        data[40:48] = struct.pack("<q", list_offset)
        self.text = self.text.replace(self.encoded, base64.b64encode(bytes(data)).decode("ascii"), 1)
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(self.text)


class _Lv2State:
    """The LV2 plug-in state: Ardour asks the plug-in to save through LV2's state extension into a
    state folder per save; JUCE's LV2 client stores the processor's blob as one string property."""

    def __init__(self, folder, snapshot):
        with open(os.path.join(folder, snapshot + ".ardour"), encoding="utf-8") as f:
            state_dirs = re.findall(r'<lv2 [^>]*state-dir="([^"]+)"', f.read())
        if len(state_dirs) != 1:
            raise AssertionError("the %s snapshot names %d LV2 state folders" % (snapshot, len(state_dirs)))
        matches = glob.glob(os.path.join(folder, "plugins", "*", state_dirs[0], "state.ttl"))
        if len(matches) != 1:
            raise AssertionError("no single state.ttl for %s" % state_dirs[0])
        self.path = matches[0]
        with open(self.path, encoding="utf-8") as f:
            self.text = f.read()
        strings = re.findall(r'<%s:StateString>\s+"([^"]*)"' % re.escape(LV2_URI), self.text)
        if len(strings) != 1:
            raise AssertionError("%s holds no single state string" % self.path)
        self.encoded = strings[0]

    def blob(self):
        return decode_memory_block(self.encoded)

    def replace_blob(self, blob):
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(self.text.replace('"%s"' % self.encoded, '"%s"' % encode_memory_block(blob), 1))


STATES = {"vst3": _Vst3State, "lv2": _Lv2State}


def _with_editor_state(state):
    """The state with what an editor adds to it: the applied skin, the patient and one damage mark."""
    state = ElementTree.fromstring(ElementTree.tostring(state))
    state.set("activeSkin", "night_ward")
    state.set("activePreset", "Ward 7")
    marks = ElementTree.SubElement(state, "DamageMarks")
    ElementTree.SubElement(marks, "Mark", {"zone": "0", "x": "120.5", "y": "98.25", "radius": "42",
                                           "strength": "1", "seed": "1234"})
    return state


class ArdourSession(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bundle = os.path.abspath(os.environ["VEXMORA_PLUGIN_BUNDLE"])
        cls.plugins, bundle_name = os.path.split(cls.bundle)
        cls.format = os.path.splitext(bundle_name)[1][1:]
        if cls.format not in STATES or not os.path.isdir(cls.bundle):
            raise AssertionError("%s is no VST3 or LV2 bundle" % cls.bundle)
        for tool in ("ardour7-lua", "ardour7-export"):
            if shutil.which(tool) is None:
                raise AssertionError("%s is missing: install Debian's ardour package" % tool)

        cls.scratch = tempfile.mkdtemp(prefix="vexmora-ardour-")
        cls.home = os.path.join(cls.scratch, "home")
        cls.folder = os.path.join(cls.scratch, SESSION)
        os.makedirs(cls.home)
        environment = _scratch_environment(cls.home)
        # Each path replaces the host's own list, so only this bundle is found.
        environment["VST3_PATH" if cls.format == "vst3" else "LV2_PATH"] = cls.plugins
        cls.environment = environment
        cls.script = os.path.join(cls.scratch, "step.lua")
        try:
            cls._run_steps()
        except BaseException:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    @classmethod
    def _lua(cls, source, *args):
        with open(cls.script, "w") as f:
            f.write(source)
        return _reports(_run(["ardour7-lua", cls.script, cls.format] + [str(a) for a in args],
                             cls.environment, cls.scratch))

    @classmethod
    def _export(cls, snapshot):
        target = os.path.join(cls.scratch, snapshot + ".wav")
        _run(["ardour7-export", "-b", "float", "-o", target, cls.folder, snapshot], cls.environment, cls.scratch)
        return _read_float_wav(target)

    @classmethod
    def _run_steps(cls):
        if cls.format == "vst3":
            # Ardour's session tools read the VST3 cache that only its scanner writes.
            scanner_environment = dict(cls.environment, LD_LIBRARY_PATH=ARDOUR_LIBRARIES)
            _run([os.path.join(ARDOUR_LIBRARIES, "ardour-vst3-scanner"), "-q", cls.bundle],
                 scanner_environment, cls.scratch)

        values = [item for pair in VALUES.items() for item in pair]
        cls.created = cls._lua(LUA_CREATE, cls.folder, SESSION, RECORD_SECONDS, *values)

        cls.saved_state = STATES[cls.format](cls.folder, SESSION)
        cls.first_state = xml_from_binary(cls.saved_state.blob())
        cls.injected_state = _with_editor_state(cls.first_state)
        injected_text = ElementTree.tostring(cls.injected_state, encoding="unicode")
        cls.saved_state.replace_blob(binary_from_xml(injected_text))

        cls.reopened = cls._lua(LUA_REOPEN, cls.folder, SESSION, REOPENED, DEACTIVATED)
        cls.reopened_state = xml_from_binary(STATES[cls.format](cls.folder, REOPENED).blob())

        cls.processed = cls._export(REOPENED)
        cls.unprocessed = cls._export(DEACTIVATED)

    def test_finds_the_plugin_by_name_and_maker_in_the_given_folder(self):
        found = self.created["found"]
        self.assertEqual(len(found), 1, found)
        unique_id, path = found[0].split(" ", 1)
        if self.format == "vst3":
            self.assertTrue(path.startswith(self.bundle + os.sep), path)
        else:
            self.assertEqual(unique_id, LV2_URI)

    def test_inserts_it_on_a_stereo_track_that_records_through_it(self):
        self.assertEqual(self.created["track_inputs"], ["2"])
        self.assertEqual(self.created["inserted"], [NAME])
        self.assertEqual(self.created["input"], ["0|true", "1|true"])
        timed, average = self.created["process_cycles_timed"][0].split("|")
        self.assertEqual(timed, "true", "Ardour never ran the plug-in's process call")
        self.assertGreater(float(average), 0.0)
        self.assertGreater(float(self.created["level_db"][0]), -60.0, "no signal after the plug-in")
        # A loaded machine may split the take where the dummy backend ran late.
        recorded = sum(int(length) for length in self.created["region"])
        self.assertGreater(recorded, 0.5 * RECORD_SECONDS * 48000)

    def test_sets_the_six_parameters_as_the_format_exposes_them(self):
        kind = "7" if self.format == "vst3" else "8"  # plug-in controls, or property controls
        self.assertEqual(sorted(self.created["set"]), sorted("%s|%s" % (name, kind) for name in VALUES))
        values = {param.get("id"): float(param.get("value")) for param in self.first_state.findall("PARAM")}
        self.assertEqual(set(values), set(IDS.values()))
        for name, value in VALUES.items():
            self.assertAlmostEqual(values[IDS[name]], value, places=6, msg=name)

    def test_a_fresh_process_finds_the_values_and_the_state_intact(self):
        unique_id = self.created["found"][0].split(" ", 1)[0]
        self.assertEqual(self.reopened["reloaded"], ["%s|%s|%s|true" % (NAME, MAKER, unique_id)])
        if self.format == "vst3":
            shown = {line.split("|")[0]: float(line.split("|")[2]) for line in self.reopened["value"]}
            for name, value in VALUES.items():
                self.assertAlmostEqual(shown[name], value, places=6, msg=name)
        # Ardour does not read a JUCE LV2's property values back; the plug-in's own state holds them.
        self.assertEqual(_canonical(self.reopened_state), _canonical(self.injected_state))

    def test_exports_the_region_finite_and_changed_by_the_plugin(self):
        self.assertEqual(len(self.processed), 2)
        self.assertEqual(len(self.unprocessed), 2)
        length = len(self.unprocessed[0])
        self.assertGreater(length, 0.5 * RECORD_SECONDS * 48000)
        # Ardour fades an export in at the transport start and the region out at its end.
        inner = slice(int(EXPORT_FADE_IN_SECONDS * 48000), length - int(EXPORT_FADE_OUT_SECONDS * 48000))
        for channel in range(2):
            processed, unprocessed = self.processed[channel], self.unprocessed[channel]
            self.assertEqual(len(processed), length)
            self.assertTrue(all(math.isfinite(s) for s in processed), "non-finite samples")
            self.assertGreater(_rms(unprocessed[inner]), 0.05, "the tone is missing from the export")
            # At rest the plug-in gives a scaled copy of its input; its six values make it much more.
            processed, unprocessed = processed[inner], unprocessed[inner]
            gain = sum(a * b for a, b in zip(processed, unprocessed)) / sum(b * b for b in unprocessed)
            residual = [a - gain * b for a, b in zip(processed, unprocessed)]
            self.assertGreater(_rms(residual), 0.1 * _rms(processed), "the export is the tone, only scaled")


if __name__ == "__main__":
    unittest.main()
