# The editor: themes, typefaces, window, layout and controls.
set(SELVANE_GUI_SOURCES
)
