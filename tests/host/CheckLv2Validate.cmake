# Run as: cmake -DBUNDLE=<built .lv2 bundle> -DWORKDIR=<scratch folder> -P CheckLv2Validate.cmake
# The LV2 project's own checker must find no error in the bundle's Turtle. lv2_validate splits
# its arguments on spaces, so it checks a copy of the bundle at a path without any.
if(NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}" OR NOT WORKDIR)
    message(FATAL_ERROR "BUNDLE must name the built LV2 bundle folder and WORKDIR a scratch folder "
                        "(got BUNDLE='${BUNDLE}', WORKDIR='${WORKDIR}')")
endif()
if(WORKDIR MATCHES " ")
    message(FATAL_ERROR "WORKDIR '${WORKDIR}' has a space, which lv2_validate cannot take")
endif()

find_program(LV2_VALIDATE lv2_validate)
find_program(SORD_VALIDATE sord_validate)
if(NOT LV2_VALIDATE OR NOT SORD_VALIDATE)
    message(FATAL_ERROR "lv2_validate or sord_validate is missing: scripts/install-deps.sh installs lv2-dev and sordi")
endif()

set(copy "${WORKDIR}/bundle.lv2")
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(COPY "${BUNDLE}/" DESTINATION "${copy}")
file(GLOB turtle "${copy}/*.ttl")
if(NOT turtle)
    message(FATAL_ERROR "the bundle ${BUNDLE} has no Turtle files")
endif()

execute_process(COMMAND "${LV2_VALIDATE}" ${turtle}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
message(STATUS "lv2_validate:\n${out}${err}")

string(REGEX MATCH "Found [0-9]+ errors" summary "${out}${err}")
if(NOT rc EQUAL 0 OR NOT summary STREQUAL "Found 0 errors")
    message(FATAL_ERROR "lv2_validate rejects the bundle (exit ${rc}, '${summary}'); its report is above")
endif()
