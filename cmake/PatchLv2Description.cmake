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

# What the LV2 validator rejects, each mended with the smallest change that keeps what hosts
# read. The maintainer and release belong to a doap:Project.
replace_once(dsp dsp.ttl
    "\ta lv2:Plugin , lv2:ReverbPlugin ;\n"
    "\ta lv2:Plugin , lv2:ReverbPlugin , doap:Project ;\n"
    "make the plug-in a doap:Project, which its maintainer and release require")

# Port properties belong to ports; the "bypass" parameter keeps its Off and On scale points, and
# hosts switch bypass through the bundle's "enabled" port, which keeps its own.
replace_once(dsp dsp.ttl
    "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n"
    ""
    "drop port properties from the bypass parameter")

# ui:noUserResize is a feature, not extension data; opts:interface is extension data, not a
# feature. The wrapper answers both through its extension-data function either way.
replace_once(ui ui.ttl
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n"
    "\t\topts:interface ,\n\t\tui:resize ;\n"
    "drop ui:noUserResize from the UI's extension data")
replace_once(ui ui.ttl
    "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;\n"
    "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:options ;\n"
    "drop opts:interface from the UI's optional features")

# The program preset stores the program index under the wrapper's own property, which the
# wrapper reads back by this URI: define and label it.
set(program_property "${URI}:Program")
replace_once(manifest manifest.ttl
    "\tstate:state [ <${program_property}> \"0\"^^xsd:int ; ] .\n"
    "\tstate:state [ <${program_property}> \"0\"^^xsd:int ; ] .\n\n<${program_property}>\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n\trdfs:label \"program\" ;\n\trdfs:comment \"Index of the built-in program that a preset selects.\" ;\n\trdfs:range xsd:int .\n"
    "define the program property of the preset")

foreach(name manifest dsp ui)
    file(WRITE "${BUNDLE}/${name}.ttl" "${${name}}")
endforeach()
