# The editor: themes, typefaces, window, layout and controls.
set(SELVANE_GUI_SOURCES
    source/gui/Theme.cpp
    source/gui/Typography.cpp
)
