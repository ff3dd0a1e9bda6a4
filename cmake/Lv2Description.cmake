# After the framework's helper has written the LV2 bundle's Turtle (its own post-build step,
# which runs first), mend it in place. The bundle is relinked, and so mended again, whenever
# the mending script changes.
set(lv2_patch_script "${CMAKE_CURRENT_SOURCE_DIR}/cmake/PatchLv2Description.cmake")

add_custom_command(TARGET SelvaneVerb_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=$<TARGET_FILE_DIR:SelvaneVerb_LV2>" "-DURI=${SELVANE_LV2_URI}"
            -P "${lv2_patch_script}"
    VERBATIM)
set_property(TARGET SelvaneVerb_LV2 APPEND PROPERTY LINK_DEPENDS "${lv2_patch_script}")
