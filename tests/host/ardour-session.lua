-- Runs the built plug-in in Ardour's session engine, headless, under ardour7-lua: a session on
-- the Dummy backend with pink noise at the inputs, a stereo track with the plug-in, "decay"
-- moved off its default, two seconds of rolling; then save, close, reload, roll again and check
-- that the plug-in came back with the same decay.
--
-- Environment: SELVANE_FORMAT (lv2 or vst3), SELVANE_PLUGIN (the name or URI Ardour knows the
-- plug-in by), SELVANE_SESSION (a folder for the session, which must not exist yet).
-- Prints "PASS: ..." or "FAIL: <reason>" as its last line and leaves through os.exit: closing
-- a reloaded session never returns in Ardour 7.3, and quit() would let the script go on.

local format = os.getenv("SELVANE_FORMAT")
local pluginName = os.getenv("SELVANE_PLUGIN")
local sessionDir = os.getenv("SELVANE_SESSION")
local sessionName = "selvane"
local trackName = "Verb"
local sampleRate = 48000
local rollSeconds = 2
local quietestMeterDb = -60
local defaultDecaySeconds = 3.0

local function check(ok, message)
	if not ok then
		error(message, 0)
	end
	return ok
end

local function readFile(path)
	local file = io.open(path, "rb")
	if not file then
		return nil
	end
	local text = file:read("a")
	file:close()
	return text
end

-- Bits are packed six to a character, least significant first, from this alphabet; the text
-- starts with the byte count and a dot (the framework's MemoryBlock::toBase64Encoding).
local function decodeFrameworkBase64(text)
	local size, digits = text:match("^(%d+)%.(.*)$")
	check(size, "the plug-in's LV2 state is not in the expected encoding")
	local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
	local bytes, accumulator, bitCount = {}, 0, 0
	for i = 1, #digits do
		local value = alphabet:find(digits:sub(i, i), 1, true)
		check(value, "the plug-in's LV2 state has a character outside its alphabet")
		accumulator = accumulator | ((value - 1) << bitCount)
		bitCount = bitCount + 6
		while bitCount >= 8 and #bytes < tonumber(size) do
			bytes[#bytes + 1] = string.char(accumulator & 0xff)
			accumulator, bitCount = accumulator >> 8, bitCount - 8
		end
	end
	return table.concat(bytes)
end

local function decodeBase64(text)
	local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
	local bytes, accumulator, bitCount = {}, 0, 0
	for c in text:gsub("[^%w%+/]", ""):gmatch(".") do
		accumulator = (accumulator << 6) | (alphabet:find(c, 1, true) - 1)
		bitCount = bitCount + 6
		if bitCount >= 8 then
			bitCount = bitCount - 8
			bytes[#bytes + 1] = string.char((accumulator >> bitCount) & 0xff)
		end
	end
	return table.concat(bytes)
end

-- The plug-in's own state as the host stored it in the session: an LV2 state file beside the
-- session, or the VST3 chunk inside the session file.
local function savedPluginState()
	local session = check(readFile(sessionDir .. "/" .. sessionName .. ".ardour"), "the session file is missing")
	if format == "lv2" then
		local id, stateDir = session:match('<Processor id="(%d+)"[^>]-type="lv2".-<lv2 [^>]-state%-dir="([^"]+)"')
		check(id, "the session file holds no LV2 state for the plug-in")
		local ttl = check(readFile(sessionDir .. "/plugins/" .. id .. "/" .. stateDir .. "/state.ttl"),
			"the plug-in's LV2 state file is missing")
		return decodeFrameworkBase64(check(ttl:match('"(%d+%.[^"]*)"'), "the LV2 state file holds no plug-in state"))
	end
	local chunk = session:match('type="vst3".-<chunk>([^<]*)</chunk>')
	return decodeBase64(check(chunk, "the session file holds no VST3 chunk for the plug-in"))
end

local function saveAndReadDecay()
	check(Session:save_state("", false, false, false, false, false) == 0, "Ardour could not save the session")
	local value = savedPluginState():match('<PARAM id="decay" value="([^"]+)"')
	return check(tonumber(value), "the plug-in's saved state has no decay value")
end

local function decayControl(proc)
	local automatable = proc:to_automatable()
	for parameter in automatable:all_automatable_params():iter() do
		local control = automatable:automation_control(parameter, false)
		if not control:isnil() and control:desc().label == "Decay" then
			return control
		end
	end
	error('Ardour shows no control named "Decay" for the plug-in', 0)
end

local function rollAndMeter(track, when)
	track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	sleep(rollSeconds)
	check(Session:transport_rolling(), "the transport is not rolling " .. when)
	local meter = track:peak_meter()
	local left = meter:meter_level(0, ARDOUR.MeterType.MeterPeak)
	local right = meter:meter_level(1, ARDOUR.MeterType.MeterPeak)
	Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	sleep(0.5)
	print(string.format("track meter %s: %.1f / %.1f dBFS", when, left, right))
	check(math.min(left, right) > quietestMeterDb,
		string.format("the track's meter %s reads %.1f / %.1f dBFS, not above %d dBFS", when, left, right, quietestMeterDb))
end

local function run()
	check(format == "lv2" or format == "vst3", "SELVANE_FORMAT must be lv2 or vst3")
	check(pluginName and sessionDir, "SELVANE_PLUGIN and SELVANE_SESSION must be set")

	local backend = AudioEngine:set_backend("None (Dummy)", "", "")
	check(backend and not backend:isnil(), "Ardour has no Dummy backend")
	backend:set_device_name("Pink Noise")
	check(create_session(sessionDir, sessionName, sampleRate), "Ardour could not create a session in " .. sessionDir)

	local pluginType = format == "lv2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
	local proc = ARDOUR.LuaAPI.new_plugin(Session, pluginName, pluginType, "")
	check(not proc:isnil(), "Ardour does not find the " .. format .. " plug-in " .. pluginName)
	local tracks = Session:new_audio_track(2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	check(tracks:size() == 1, "Ardour could not add a stereo track")
	local track = tracks:front()
	check(track:add_processor_by_index(proc, 0, nil, true) == 0, "the track refuses the plug-in")
	check(proc:active(), "the plug-in is not active on the track")

	-- Three quarters of the control's travel: far from the default in either format's units.
	local decay = decayControl(proc)
	local target = decay:desc().lower + 0.75 * (decay:desc().upper - decay:desc().lower)
	decay:set_value(target, PBD.GroupControlDisposition.NoGroup)
	rollAndMeter(track, "in the new session")

	local savedDecay = saveAndReadDecay()
	print(string.format('decay set to %.4f in Ardour\'s units; the plug-in saved %.4f s', target, savedDecay))
	check(math.abs(savedDecay - defaultDecaySeconds) > 0.01, "the plug-in saved the default decay: Ardour's change did not reach it")

	-- Lua's references would keep the plug-in and its track alive past the session that owns
	-- them, to be destroyed whenever the collector runs: drop them so closing destroys them.
	decay, proc, track, tracks = nil, nil, nil, nil
	collectgarbage()
	close_session()
	check(load_session(sessionDir, sessionName), "Ardour could not reload the saved session")
	local route = Session:route_by_name(trackName)
	check(not route:isnil(), "the reloaded session has no track " .. trackName)
	track = route:to_track()
	proc = track:nth_plugin(0)
	check(not proc:isnil() and proc:name() == "Selvane Verb", "the reloaded track has lost the plug-in")
	check(proc:active(), "the reloaded plug-in is not active")
	rollAndMeter(track, "after reloading")

	local reloadedDecay = saveAndReadDecay()
	check(math.abs(reloadedDecay - savedDecay) <= 1e-4 * savedDecay,
		string.format("decay came back as %.4f s, saved as %.4f s", reloadedDecay, savedDecay))

	-- The reloaded session cannot be closed (see above), so the plug-in is taken off the track
	-- and destroyed here, as closing would, before the process exits around the running engine.
	check(track:remove_processor(proc, nil, true) == 0, "Ardour could not remove the plug-in")
	proc = nil
	collectgarbage()
	return string.format("%s: decay %.4f s saved and restored", format, reloadedDecay)
end

local ok, result = pcall(run)
print(ok and ("PASS: " .. result) or ("FAIL: " .. tostring(result)))
io.stdout:flush()
os.exit(ok and 0 or 1)
