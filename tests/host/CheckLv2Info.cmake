# Run as: cmake -DBUNDLE=<path to the built .lv2 bundle> -P CheckLv2Info.cmake
# lilv's command-line tools, with LV2_PATH pointing at the folder of the built bundle, must
# list the plug-in by its URI and describe it: its name, its class (a reverb), its binary inside
# that bundle, two audio inputs, two audio outputs, its X11 editor and its one program as a
# preset named "Default".
if(NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "BUNDLE must name the built LV2 bundle folder (got '${BUNDLE}')")
endif()

find_program(LV2LS lv2ls REQUIRED)
find_program(LV2INFO lv2info REQUIRED)

# lilv learns the plug-in classes and their names from LV2's core bundles (lv2-dev).
find_file(LV2CORE_TTL core.lv2/lv2core.ttl PATHS /usr/lib/lv2 /usr/local/lib/lv2 NO_DEFAULT_PATH)
if(NOT LV2CORE_TTL)
    message(FATAL_ERROR "LV2's core bundle (core.lv2) is not installed: scripts/install-deps.sh installs lv2-dev")
endif()
get_filename_component(core_folder "${LV2CORE_TTL}" DIRECTORY)
get_filename_component(core_folder "${core_folder}" DIRECTORY)

get_filename_component(lv2_folder "${BUNDLE}" DIRECTORY)
get_filename_component(bundle_name "${BUNDLE}" NAME)
string(REPLACE " " "%20" bundle_in_uri "${bundle_name}")
set(ENV{LV2_PATH} "${lv2_folder}:${core_folder}")
set(uri "urn:selvane:verb")

execute_process(COMMAND "${LV2LS}" OUTPUT_VARIABLE listed ERROR_VARIABLE listed_errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT listed MATCHES "(^|\n)${uri}\n")
    message(FATAL_ERROR "lv2ls with LV2_PATH=${lv2_folder} does not list ${uri}:\n${listed}${listed_errors}")
endif()

execute_process(COMMAND "${LV2INFO}" "${uri}" OUTPUT_VARIABLE info ERROR_VARIABLE info_errors RESULT_VARIABLE rc)
message(STATUS "lv2info ${uri}:\n${info}${info_errors}")

if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lv2info exited with ${rc}")
endif()

# lilv reports what it cannot read in a bundle on stderr.
if(NOT info_errors STREQUAL "")
    message(FATAL_ERROR "lilv reported problems with the bundle:\n${info_errors}")
endif()

set(expected
    "^${uri}\n"
    "\n[ \t]*Name:[ \t]+Selvane Verb\n"
    "\n[ \t]*Class:[ \t]+Reverb Plugin\n"
    "\n[ \t]*Binary:[ \t]+file://[^\n]*/${bundle_in_uri}/[^\n]*\\.so\n"
    "http://lv2plug.in/ns/extensions/ui#X11UI"
    "\n[ \t]*Presets:[ \t]*\n[ \t]+Default\n")

foreach(pattern IN LISTS expected)
    if(NOT info MATCHES "${pattern}")
        message(FATAL_ERROR "lv2info output does not match '${pattern}'")
    endif()
endforeach()

# Count audio ports by direction, one "Port N:" section at a time.
string(REGEX REPLACE "\n[ \t]*Port [0-9]+:" ";" sections "${info}")
set(audio_inputs 0)
set(audio_outputs 0)
foreach(section IN LISTS sections)
    if(section MATCHES "lv2core#AudioPort")
        if(section MATCHES "lv2core#InputPort")
            math(EXPR audio_inputs "${audio_inputs} + 1")
        elseif(section MATCHES "lv2core#OutputPort")
            math(EXPR audio_outputs "${audio_outputs} + 1")
        endif()
    endif()
endforeach()

if(NOT audio_inputs EQUAL 2 OR NOT audio_outputs EQUAL 2)
    message(FATAL_ERROR "expected 2 audio inputs and 2 audio outputs, lv2info shows ${audio_inputs} and ${audio_outputs}")
endif()
