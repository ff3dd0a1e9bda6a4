# Programs that link the plug-in's shared-code target get its include paths and
# compile definitions, so the framework's modules are compiled once, in the
# plug-in, and what is tested is what ships.
function(selvane_link_shared_code target)
    target_link_libraries(${target} PRIVATE SelvaneVerb)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:SelvaneVerb,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:SelvaneVerb,COMPILE_DEFINITIONS>)
endfunction()
