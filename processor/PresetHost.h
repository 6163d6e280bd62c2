#pragma once

#include "processor/ProgramRecord.h"

#include <juce_core/juce_core.h>

// What the parameter texts, the preset documents and files, the host state blocks and
// the legacy readers need of the processor. The processor implements it; the tests use
// a small stand-in. Every program or channel index handed in is already within the
// table (0..23, 0..1): the callers check it, the implementation need not.
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    // The program table, read and written straight (no host notification, no flag).
    virtual int getStoredActiveChannel (int program) const = 0;
    virtual void setStoredActiveChannel (int program, int channel) = 0;
    virtual float getStoredValue (int program, int channel, int parameter) const = 0;
    virtual void setStoredValue (int program, int channel, int parameter, float value) = 0;
    virtual juce::String getStoredPresetPath (int program, int channel) const = 0;
    virtual void setStoredPresetPath (int program, int channel, const juce::String& path) = 0;
    virtual juce::String getStoredIrPath (int program, int channel) const = 0;
    virtual void setStoredIrPath (int program, int channel, const juce::String& path) = 0;

    // The current program (0..23).
    virtual int getCurrentProgramIndex() const = 0;

    // The processor's setCurrentProgram: selects the program, sends its active channel's
    // 45 values through the parameter setter to the host and raises the editor's flags.
    virtual void selectProgram (int program) = 0;

    // The active channel of the current program, as a host or the editor sees it:
    // getParameter, setParameter followed by the host notification, getIrPath, setIrPath.
    virtual float getParameterValue (int parameter) const = 0;
    virtual void setParameterNotifyingHostValue (int parameter, float value) = 0;
    virtual juce::String getActiveIrPath() const = 0;
    virtual void setActiveIrPath (const juce::String& path) = 0;

    // The value a parameter's text is made from (the processor's current values).
    virtual float getCurrentValue (int parameter) const = 0;

    // Flags for the editor and the cabinet panel's view state.
    virtual void raiseParametersChanged() = 0;
    virtual void raiseIrPathChanged() = 0;
    virtual void setCabinetPanelVisible (bool visible) = 0;

    // True on a big-endian machine: the legacy readers then reverse each float's bytes.
    virtual bool isHostBigEndian() const = 0;

    // The folder every preset path is relative to (PresetPaths::defaultPresetsFolder for
    // the processor; tests point it at a temporary folder).
    virtual juce::File getPresetsFolder() const = 0;
};
