# Fails when a tracked C++ file differs from the repository's .clang-format and
# names every such file. Run as a test:
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P FormatCheck.cmake

if(NOT CLANG_FORMAT OR CLANG_FORMAT MATCHES "NOTFOUND$")
    message(FATAL_ERROR "clang-format-14 is missing: scripts/install-deps.sh installs it")
endif()

find_package(Git QUIET)
set(files "")
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(
        COMMAND "${GIT_EXECUTABLE}" ls-files -- "*.cpp" "*.h"
        WORKING_DIRECTORY "${SOURCE_DIR}"
        OUTPUT_VARIABLE listed
        RESULT_VARIABLE gitResult)
    if(NOT gitResult EQUAL 0)
        message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
    endif()
    string(REPLACE "\n" ";" files "${listed}")
else()
    # An unpacked source tree without history: every C++ file of ours.
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
        "${SOURCE_DIR}/source/*.cpp" "${SOURCE_DIR}/source/*.h"
        "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tests/*.h"
        "${SOURCE_DIR}/tools/*.cpp" "${SOURCE_DIR}/tools/*.h"
        "${SOURCE_DIR}/benchmarks/*.cpp" "${SOURCE_DIR}/benchmarks/*.h")
endif()

set(unformatted "")
set(checked 0)
foreach(file IN LISTS files)
    if(file STREQUAL "")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    execute_process(
        COMMAND "${CLANG_FORMAT}" --style=file --dry-run --Werror "${file}"
        WORKING_DIRECTORY "${SOURCE_DIR}"
        RESULT_VARIABLE result
        OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        list(APPEND unformatted "${file}")
    endif()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no C++ files found under ${SOURCE_DIR}")
endif()

if(unformatted)
    list(JOIN unformatted "\n  " names)
    message(FATAL_ERROR "not formatted as .clang-format asks (run ${CLANG_FORMAT} -i on them):\n  ${names}")
endif()

message(STATUS "${checked} C++ files formatted as .clang-format asks")
