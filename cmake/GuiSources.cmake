# The editor: themes, typefaces, window, layout and controls.
set(SELVANE_GUI_SOURCES
    source/gui/Theme.cpp
    source/gui/Typography.cpp
    source/gui/controls/ParamKnob.cpp
    source/gui/controls/Knob.cpp
    source/gui/controls/DecayKnob.cpp
    source/gui/controls/SectionFrame.cpp
    source/gui/controls/ThemeSwitch.cpp
    source/gui/controls/PowerButton.cpp
    source/gui/controls/TailDisplay.cpp
    source/gui/controls/Meters.cpp
    source/gui/EditorContent.cpp
    source/gui/SelvaneVerbEditor.cpp
)
