-- Run by ardour7-lua (see ArdourSessionTest.cpp): a session with the instrument under test on a MIDI track, a MIDI
-- region of a few notes, two of the instrument's parameters set, a render, save, close, reload and a second render.
-- Everything it learns goes to stdout as "key value" lines; any failure raises a Lua error (exit status not 0).
--
-- Environment: OXNEL_SESSION_DIR (a folder that does not exist yet), OXNEL_PLUGIN_TYPE ("VST3" or "LXVST"),
-- OXNEL_PLUGIN_NAME, OXNEL_PARAMETERS ("index=value,index=value", values in Ardour's units for the parameter).

local dir = assert (os.getenv ("OXNEL_SESSION_DIR"), "OXNEL_SESSION_DIR")
local pluginType = assert (ARDOUR.PluginType[os.getenv ("OXNEL_PLUGIN_TYPE") or ""], "OXNEL_PLUGIN_TYPE")
local pluginName = assert (os.getenv ("OXNEL_PLUGIN_NAME"), "OXNEL_PLUGIN_NAME")
local sessionName = "render"
local length = 2 * 48000

local parameters = {}
for index, value in string.gmatch (os.getenv ("OXNEL_PARAMETERS") or "", "(%d+)=([%d%.%-]+)") do
  parameters[#parameters + 1] = { index = tonumber (index), value = tonumber (value) }
end

local function report (key, value) print (key .. " " .. tostring (value)) end

local function new_midi_track (name, instrument)
  local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                         ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, instrument, nil, nil, 1,
                                         name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
  assert (tracks:size () == 1, "cannot make the track " .. name)
  return tracks:front ():to_track ()
end

local function find_track (name)
  local route = Session:route_by_name (name)
  assert (not route:isnil (), "no track " .. name)
  return route:to_track ()
end

local function instrument_of (track)
  local processor = track:nth_plugin (0)
  assert (not processor:isnil (), "the track has no instrument")
  return processor
end

-- Renders the track through its instrument into a region of its own (written as files "<name>%L.wav" and
-- "<name>%R.wav" in the session's audio folder) and reports its peak.
local function render (track, name)
  local itt = ARDOUR.InterThreadInfo ()
  local region = track:bounce_range (0, length, itt, track:main_outs (), false, name, false)
  assert (not region:isnil (), "no render " .. name)
  report ("peak_" .. name, region:to_audioregion ():maximum_amplitude (nil))
end

local function report_parameters (processor, when)
  for _, p in ipairs (parameters) do
    local value, ok = ARDOUR.LuaAPI.get_processor_param (processor, p.index, true)
    report ("parameter_" .. when .. "_" .. p.index, value)
  end
end

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (dir, sessionName, 48000), "cannot create the session")
ARDOUR.LuaAPI.wait_for_process_callback (10, 1000)

local synth = new_midi_track ("Synth", ARDOUR.PluginInfo ())
local plugin = ARDOUR.LuaAPI.new_plugin (Session, pluginName, pluginType, "")
assert (not plugin:isnil (), "the plug-in " .. pluginName .. " was not found")
assert (synth:add_processor_by_index (plugin, 0, nil, true) == 0, "cannot add the instrument")
plugin = nil
ARDOUR.LuaAPI.wait_for_process_callback (10, 1000)
report ("instrument", pluginName)

-- A MIDI region: an empty one from bouncing an empty MIDI track, then four notes, one a beat.
local source = new_midi_track ("Notes", ARDOUR.PluginInfo ())
ARDOUR.LuaAPI.wait_for_process_callback (10, 1000)
local notes = source:bounce_range (0, length, ARDOUR.InterThreadInfo (), source:main_outs (), false, "notes", false)
notes = notes:to_midiregion ()
assert (not notes:isnil (), "no MIDI region")
synth:playlist ():add_region (notes, Temporal.timepos_t (0), 1, false)

local model = notes:midi_source (0):model ()
local command = model:new_note_diff_command ("notes")
for beat, pitch in ipairs ({ 48, 55, 60, 64 }) do
  command:add (ARDOUR.LuaAPI.new_noteptr (0, Temporal.Beats (beat - 1, 0), Temporal.Beats (0, 960), pitch, 100))
end
model:apply_command (Session, command)
report ("notes", ARDOUR.LuaAPI.note_list (model):size ())

local instrument = instrument_of (synth)
for _, p in ipairs (parameters) do
  assert (ARDOUR.LuaAPI.set_processor_param (instrument, p.index, p.value), "cannot set parameter " .. p.index)
end
ARDOUR.LuaAPI.wait_for_process_callback (10, 1000)
report_parameters (instrument, "set")

render (synth, "first")
assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save")

-- The session's objects go before the session does.
source, notes, model, command, synth, instrument = nil, nil, nil, nil, nil, nil
collectgarbage ()
close_session ()
report ("closed", true)

assert (load_session (dir, sessionName), "cannot reload the session")
synth = find_track ("Synth")
instrument = instrument_of (synth)
ARDOUR.LuaAPI.wait_for_process_callback (10, 1000)
report_parameters (instrument, "reloaded")
render (synth, "second")
synth, instrument = nil, nil
collectgarbage ()
close_session ()
report ("done", true)
