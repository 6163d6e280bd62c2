#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

// One parameter set of a program: channel "A" (0) or "B" (1).
struct ChannelRecord
{
    float values[ParameterTable::count] {};
    juce::String irPath; // full path of the user impulse-response WAV file; empty for none
};

// One of the 24 programs: two channels, one of them active.
struct ProgramRecord
{
    static constexpr int numPrograms = 24;

    int activeChannel = 0;
    // Per channel, the preset file last loaded or saved, relative to the presets folder
    // with its extension.
    juce::String presetPaths[2];
    ChannelRecord channels[2];
};
