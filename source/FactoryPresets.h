#pragma once

// The factory presets. Plain data with no framework types, so that the preset
// writer, the tools and the hosts that check the built presets all read one table.

#include <array>
#include <cstring>

namespace selvane
{
struct FactoryPreset
{
    /** Short plain words, unique, usable as a file name. */
    const char* name;
    const char* description;
    /** Plain values of the eleven continuous parameters in host index order:
        fractions for the percentages, ms, s, the size factor, Hz. A preset
        leaves "bypass", the theme and the window size as they are. */
    std::array<float, 11> values;
};

// clang-format off
inline constexpr std::array<FactoryPreset, 10> factoryPresets{{
    //                                                                                 mix    pre ms  decay s size   damp Hz   depth  rate Hz low Hz  high Hz   width  duck
    {"Vocal Plate",   "Short bright plate that sits behind a lead vocal",              {0.22f, 30.0f,  1.6f,  0.9f,  9000.0f,  0.35f, 0.7f,  180.0f, 12000.0f, 1.1f,  0.0f}},
    {"Snare Plate",   "Fast dense splash for snare and claps, no low end",             {0.25f, 5.0f,   1.4f,  0.75f, 7000.0f,  0.2f,  1.0f,  180.0f, 10000.0f, 1.0f,  0.0f}},
    {"Dark Plate",    "Long warm plate with the highs rolled off",                     {0.3f,  20.0f,  4.0f,  1.4f,  2200.0f,  0.4f,  0.5f,  120.0f, 5000.0f,  1.0f,  0.0f}},
    {"Ambient Pad",   "Wide slow bloom for pads and sustained parts",                  {0.4f,  60.0f,  6.0f,  1.8f,  3500.0f,  0.6f,  0.35f, 200.0f, 8000.0f,  1.6f,  0.0f}},
    {"Small Plate",   "Tight short plate that thickens without a long tail",           {0.2f,  0.0f,   0.7f,  0.6f,  8000.0f,  0.15f, 1.2f,  120.0f, 11000.0f, 0.9f,  0.0f}},
    {"Ducked Vocal",  "Vocal plate that stays out of the words and opens in the gaps", {0.3f,  40.0f,  2.8f,  1.1f,  7000.0f,  0.3f,  0.6f,  200.0f, 10000.0f, 1.2f,  0.6f}},
    {"Chorus Plate",  "Slowly swirling plate with deep modulation",                    {0.3f,  15.0f,  2.5f,  1.2f,  6000.0f,  0.9f,  0.4f,  120.0f, 9000.0f,  1.3f,  0.0f}},
    {"Frozen Wash",   "Huge slow wash that hangs on under everything",                 {0.45f, 80.0f,  16.0f, 2.0f,  2500.0f,  0.7f,  0.2f,  250.0f, 6000.0f,  1.5f,  0.0f}},
    {"Glue",          "Barely there: a little shared space for a whole mix",           {0.1f,  10.0f,  1.3f,  0.8f,  6000.0f,  0.2f,  0.8f,  150.0f, 9000.0f,  1.0f,  0.0f}},
    {"Guitar Plate",  "Medium wide plate for guitars, lightly ducked",                 {0.3f,  25.0f,  2.2f,  1.0f,  5000.0f,  0.45f, 0.9f,  120.0f, 8000.0f,  1.3f,  0.15f}},
}};
// clang-format on

/** The preset with this exact name, or null. */
inline const FactoryPreset* findFactoryPreset (const char* name)
{
    for (const auto& preset : factoryPresets)
        if (std::strcmp (preset.name, name) == 0)
            return &preset;
    return nullptr;
}
} // namespace selvane
