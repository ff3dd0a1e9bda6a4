# Run as: cmake -DBUNDLE=<built .lv2 folder> -DURI=<plug-in URI> -P PatchLv2Description.cmake
#
# Mends the Turtle that the framework's LV2 helper has just written into the bundle: hosts file
# the plug-in as a reverb, and the LV2 validator finds nothing to reject. Every edit names the
# exact text it expects; when the helper writes anything else, the build stops and says which
# text is missing, rather than shipping a description edited by guesswork. Files are written
# only after every edit has matched.
if(NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}" OR NOT URI)
    message(FATAL_ERROR "PatchLv2Description: BUNDLE must name the built .lv2 folder and URI the plug-in URI "
                        "(got BUNDLE='${BUNDLE}', URI='${URI}')")
endif()

# Replaces the one occurrence of `expected` in the text held by `content_var`; anything but
# exactly one occurrence is a build error that names the file and the reason for the edit.
function(replace_once content_var file expected replacement reason)
    string(FIND "${${content_var}}" "${expected}" first)
    string(FIND "${${content_var}}" "${expected}" last REVERSE)
    if(first EQUAL -1)
        message(FATAL_ERROR "PatchLv2Description: ${file} does not contain the text expected for "
                            "\"${reason}\":\n${expected}\nThe framework's LV2 helper changed its output; "
                            "update cmake/PatchLv2Description.cmake to match.")
    endif()
    if(NOT first EQUAL last)
        message(FATAL_ERROR "PatchLv2Description: ${file} contains the text for \"${reason}\" more than once:\n"
                            "${expected}")
    endif()
    string(REPLACE "${expected}" "${replacement}" result "${${content_var}}")
    set(${content_var} "${result}" PARENT_SCOPE)
endfunction()

foreach(name manifest dsp ui)
    if(NOT EXISTS "${BUNDLE}/${name}.ttl")
        message(FATAL_ERROR "PatchLv2Description: ${BUNDLE}/${name}.ttl is missing")
    endif()
    file(READ "${BUNDLE}/${name}.ttl" ${name})
endforeach()

# Hosts sort plug-ins by class; the helper only ever writes the plain one.
replace_once(dsp dsp.ttl
    "\ta lv2:Plugin ;\n\tdoap:name"
    "\ta lv2:Plugin , lv2:ReverbPlugin ;\n\tdoap:name"
    "declare the plug-in a reverb")

foreach(name manifest dsp ui)
    file(WRITE "${BUNDLE}/${name}.ttl" "${${name}}")
endforeach()
