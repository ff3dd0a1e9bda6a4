# The plug-in's own code, compiled once into the shared-code target that the
# plug-in formats, tests, tools and benchmark all link.
set(SELVANE_SOURCES
    source/ParameterTable.cpp
    source/ParameterText.cpp
    source/SelvaneVerbProcessor.cpp
    source/PresetState.cpp
    source/StatePersistence.cpp
    source/dsp/DecayMeasurement.cpp
    source/dsp/DelayLine.cpp
    source/dsp/ExpRuns.cpp
    source/dsp/LogRun.cpp
    source/dsp/PlateNetwork.cpp
    source/dsp/RampBlocks.cpp
    source/dsp/ReverbEngine.cpp
    source/dsp/SinCosRun.cpp
    source/dsp/TankHalf.cpp
)

# The engine enables no floating-point traps, so comparisons may run without
# branches: clamps and selects then vectorise. Results are unchanged (no
# fast-math, no contraction, no reassociation).
set_source_files_properties(source/dsp/DelayLine.cpp source/dsp/PlateNetwork.cpp source/dsp/ReverbEngine.cpp
    source/dsp/TankHalf.cpp
    PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
