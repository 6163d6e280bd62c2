/*
 * Implements PresetHost over an in-memory table of ProgramRecord entries, so tests can drive the
 * readers and then inspect the table directly. Readers store through the getStored and setStored
 * overrides, which expect program, channel and parameter indices already within the table.
 * selectProgram and setParameterNotifyingHostValue both go through setParameter, which writes the
 * active channel and currentValues together and raises parametersChanged. The flags and counters
 * record which callbacks ran, and clearFlags resets them between steps of a test.
 */
#pragma once

#include "processor/ParameterTable.h"
#include "processor/PresetHost.h"
#include "processor/ProgramRecord.h"

#include <juce_core/juce_core.h>

// A stand-in for the processor: the program table, the current values and the flags,
// with setParameter and setCurrentProgram as the processor has them. Values are stored
// unchanged, so a test sees exactly what a reader hands over.
class PresetTestHost : public PresetHost
{
public:
    static constexpr int numPrograms = ProgramRecord::numPrograms;

    // The table readers write into; the fuzz tests check every entry of it after each run.
    ProgramRecord programs[numPrograms];
    int currentProgram = 0;
    // The values last passed to setParameter. After a program selection they equal the selected
    // program's active channel, which BankRoundTrip checks.
    float currentValues[ParameterTable::count] {};
    bool cabinetPanelVisible = true;
    // Returned by isHostBigEndian, so a test can choose which byte order the legacy readers take.
    bool bigEndian = false;
    juce::File presetsFolder;

    // Flags and counters a test can read and clear.
    bool parametersChanged = false;
    bool irPathChanged = false;
    bool presetJustLoaded = false;
    bool channelChanged = false;
    int hostNotifications = 0;
    int programSelections = 0;

    // Every channel starts with the ParameterTable defaults, active channel 0 and the preset path
    // "Clean Reverb.tsp", while irPath stays empty. Tests compare against a freshly built host and
    // rely on these starting values.
    PresetTestHost()
    {
        for (auto& program : programs)
        {
            program.activeChannel = 0;
            for (int channel = 0; channel < 2; ++channel)
            {
                program.presetPaths[channel] = "Clean Reverb.tsp";
                for (int i = 0; i < ParameterTable::count; ++i)
                    program.channels[channel].values[i] = ParameterTable::defaultValue (i);
            }
        }
        for (int i = 0; i < ParameterTable::count; ++i)
            currentValues[i] = ParameterTable::defaultValue (i);
    }

    // Requires currentProgram to be within 0..numPrograms-1 and that program's activeChannel to be
    // 0 or 1, since it indexes both arrays directly.
    ChannelRecord& activeChannel() { return programs[currentProgram].channels[programs[currentProgram].activeChannel]; }

    void clearFlags()
    {
        parametersChanged = irPathChanged = presetJustLoaded = channelChanged = false;
        hostNotifications = programSelections = 0;
    }

    // An invalid index is ignored. Any other value is stored without clamping, so a non-finite or
    // out-of-range value from a reader stays visible to the test.
    void setParameter (int index, float value)
    {
        if (! ParameterTable::isValidIndex (index))
            return;
        activeChannel().values[index] = value;
        currentValues[index] = value;
        parametersChanged = true;
    }

    // PresetHost
    int getStoredActiveChannel (int program) const override { return programs[program].activeChannel; }
    void setStoredActiveChannel (int program, int channel) override { programs[program].activeChannel = channel; }
    float getStoredValue (int program, int channel, int parameter) const override
    {
        return programs[program].channels[channel].values[parameter];
    }
    void setStoredValue (int program, int channel, int parameter, float value) override
    {
        programs[program].channels[channel].values[parameter] = value;
    }
    juce::String getStoredPresetPath (int program, int channel) const override
    {
        return programs[program].presetPaths[channel];
    }
    void setStoredPresetPath (int program, int channel, const juce::String& path) override
    {
        programs[program].presetPaths[channel] = path;
    }
    juce::String getStoredIrPath (int program, int channel) const override
    {
        return programs[program].channels[channel].irPath;
    }
    void setStoredIrPath (int program, int channel, const juce::String& path) override
    {
        programs[program].channels[channel].irPath = path;
    }
    int getCurrentProgramIndex() const override { return currentProgram; }
    // An out-of-range program is ignored and not counted. Otherwise the selection is counted once
    // and each parameter is re-sent with one notification, which is why a bank load expects
    // exactly ParameterTable::count notifications.
    void selectProgram (int program) override
    {
        if (program < 0 || program >= numPrograms)
            return;
        ++programSelections;
        currentProgram = program;
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            setParameter (i, activeChannel().values[i]);
            ++hostNotifications;
        }
        irPathChanged = parametersChanged = channelChanged = presetJustLoaded = true;
    }
    // Returns 0 for an invalid index rather than reading past the table.
    float getParameterValue (int parameter) const override
    {
        if (! ParameterTable::isValidIndex (parameter))
            return 0.0f;
        const auto& program = programs[currentProgram];
        return program.channels[program.activeChannel].values[parameter];
    }
    // Counts one notification per call. PresetFileResults relies on this, expecting 2
    // notifications after a preset file sets two values.
    void setParameterNotifyingHostValue (int parameter, float value) override
    {
        setParameter (parameter, value);
        ++hostNotifications;
    }
    juce::String getActiveIrPath() const override
    {
        const auto& program = programs[currentProgram];
        return program.channels[program.activeChannel].irPath;
    }
    void setActiveIrPath (const juce::String& path) override { activeChannel().irPath = path; }
    float getCurrentValue (int parameter) const override { return currentValues[parameter]; }
    void raiseParametersChanged() override { parametersChanged = true; }
    void raiseIrPathChanged() override { irPathChanged = true; }
    void setCabinetPanelVisible (bool visible) override { cabinetPanelVisible = visible; }
    bool isHostBigEndian() const override { return bigEndian; }
    juce::File getPresetsFolder() const override { return presetsFolder; }
};
