# The plug-in's own code, compiled once into the shared-code target that the
# plug-in formats, tests, tools and benchmark all link.
set(SELVANE_SOURCES
    source/ParameterText.cpp
    source/SelvaneVerbProcessor.cpp
    source/StatePersistence.cpp
    source/dsp/DecayMeasurement.cpp
    source/dsp/PlateNetwork.cpp
    source/dsp/ReverbEngine.cpp
)
