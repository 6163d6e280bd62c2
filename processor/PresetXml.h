#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class PresetHost;

// The "talvenPatch" document in its three forms (the bank, one program, one channel as
// a preset file), its writers and its readers.
namespace PresetXml
{
// The product identifier written into every document and required of preset files.
extern const char* const productIdentifier;

// Results of loadStateXml.
enum LoadResult
{
    notAPreset = 0,
    presetLoaded = 1,
    otherProduct = 2,
    newerPresetLoaded = 4,
    bankRead = 5
};

// How a value is written and read back.
enum class ValueKind
{
    boolean,
    number,
    choice
};

// One entry of the channel block, in document order.
struct BlockEntry
{
    int parameter;
    ValueKind kind;
    int choiceMultiplier; // m of a choice (written as ceil(v x m), read back as k / m)
};

constexpr int blockSize = 45;
extern const BlockEntry channelBlock[blockSize];

// The channel block's entry for a property id (case-sensitive); null for none.
const BlockEntry* findEntry (const juce::String& propertyId) noexcept;

// The text written for `value` and the value read back from `text` (already made safe
// by PresetValueRule).
juce::String encodeValue (const BlockEntry& entry, float value);
float decodeValue (const BlockEntry& entry, const juce::String& text);
// The choice index written in `text`, kept within 0..m.
int decodeChoiceIndex (const BlockEntry& entry, const juce::String& text);

// Number texts: five decimals for numbers.
juce::String formatNumber (float value);
// A decimal number at the start of `text` (0 when none), as a double.
double parseNumber (const juce::String& text);
// A decimal integer at the start of `text`: white space, sign, digits (0 when none);
// saturates at the int range.
int parseInteger (const juce::String& text) noexcept;

// Writers.
std::unique_ptr<juce::XmlElement> createStateXml (const PresetHost& host, bool presetFile);
std::unique_ptr<juce::XmlElement> createProgramStateXml (const PresetHost& host);

// Readers. Each takes the document and destroys it before returning.
int loadStateXml (PresetHost& host, std::unique_ptr<juce::XmlElement> document, bool fileMode);
bool loadProgramStateXml (PresetHost& host, std::unique_ptr<juce::XmlElement> document);

// The value parsers: `first` and its following siblings into a channel of the table
// (no notification), or into the current channel through the parameter setter.
void readChannelValues (PresetHost& host, const juce::XmlElement* first, int program, int channel);
void readPresetFileValues (PresetHost& host, const juce::XmlElement* first);
} // namespace PresetXml
