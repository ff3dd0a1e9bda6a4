# Run as: cmake -DBUNDLE=<built .lv2> -DPRESETS_BUNDLE=<presets .lv2> -DNAMES=<preset names> -P CheckLv2Presets.cmake
# With both bundles in one LV2_PATH folder, as they sit once installed, lilv's lv2info must
# list every factory preset of the plug-in by its label and report no problem with either bundle.
foreach(dir BUNDLE PRESETS_BUNDLE)
    if(NOT IS_DIRECTORY "${${dir}}")
        message(FATAL_ERROR "${dir} must name a bundle folder (got '${${dir}}')")
    endif()
endforeach()
list(LENGTH NAMES count)
if(count LESS 10)
    message(FATAL_ERROR "expected ten or more preset names, got '${NAMES}'")
endif()

find_program(LV2INFO lv2info REQUIRED)

string(RANDOM LENGTH 8 suffix)
set(folder "$ENV{TMPDIR}")
if(NOT folder)
    set(folder "/tmp")
endif()
set(folder "${folder}/selvane-lv2-presets-${suffix}")
file(MAKE_DIRECTORY "${folder}")
foreach(bundle IN ITEMS "${BUNDLE}" "${PRESETS_BUNDLE}")
    get_filename_component(name "${bundle}" NAME)
    file(CREATE_LINK "${bundle}" "${folder}/${name}" SYMBOLIC)
endforeach()

set(ENV{LV2_PATH} "${folder}")
execute_process(COMMAND "${LV2INFO}" urn:selvane:verb
    OUTPUT_VARIABLE info ERROR_VARIABLE info_errors RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${folder}")

if(NOT rc EQUAL 0 OR NOT info_errors STREQUAL "")
    message(FATAL_ERROR "lv2info exited with ${rc}:\n${info_errors}")
endif()

string(REGEX MATCH "\n[ \t]*Presets:[^\n]*\n(([ \t]+[^\n]*\n)*)" presets_section "${info}")
set(listed "${CMAKE_MATCH_1}")
message(STATUS "lv2info lists these presets:\n${listed}")
foreach(name IN LISTS NAMES)
    if(NOT listed MATCHES "\n?[ \t]+${name}\n")
        message(FATAL_ERROR "lv2info does not list the preset '${name}'")
    endif()
endforeach()
