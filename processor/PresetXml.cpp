/*
 * Writes and reads the "talvenPatch" XML in three forms: the whole bank of 24 programs with two
 * channels each, one program's two channels, and one channel's block as a preset file. Writers use
 * addHead for the shared head and addChannelBlock for each channel's 45 values plus its IR path,
 * encoding every value with encodeValue. Readers find the first "Properties" element and walk its
 * children by position, decoding with decodeValue. Bank and program reads write the table straight
 * and then call selectProgram once, while preset-file reads push each value through the active
 * channel's parameter setter. Attributes are read by position, so the writers' order of
 * setAttribute calls is part of the format.
 */
#include "processor/PresetXml.h"

#include "processor/ParameterTable.h"
#include "processor/PresetHost.h"
#include "processor/PresetPaths.h"
#include "processor/PresetValueRule.h"
#include "processor/ProgramRecord.h"

#include <cmath>
#include <limits>

namespace
{
using PresetXml::BlockEntry;
using PresetXml::ValueKind;

constexpr int numChannels = 2;

// The attribute at `position` (0 = first); empty text when there is none. Readers take
// attributes by position, never by name.
juce::String attributeAt (const juce::XmlElement& element, int position)
{
    // A position past the last attribute gives empty text, which parseInteger reads as 0 and
    // confine turns into no path.
    return position < element.getNumAttributes() ? element.getAttributeValue (position) : juce::String();
}

bool hasTag (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

// The element itself or the next element sibling (text nodes are not elements).
const juce::XmlElement* elementFrom (const juce::XmlElement* node) noexcept
{
    // Walks forward over text nodes only; a null start or a run of text nodes to the end gives
    // null, which ends the callers' loops.
    while (node != nullptr && node->isTextElement())
        node = node->getNextElement();
    return node;
}

const juce::XmlElement* nextElement (const juce::XmlElement& node) noexcept
{
    return elementFrom (node.getNextElement());
}

const juce::XmlElement* firstChild (const juce::XmlElement& parent) noexcept
{
    return elementFrom (parent.getFirstChildElement());
}

const juce::XmlElement* firstPropertiesChild (const juce::XmlElement& root) noexcept
{
    // Only the first "Properties" child counts; later ones are ignored by bank and preset-file
    // reading.
    for (auto* child = firstChild (root); child != nullptr; child = nextElement (*child))
        if (hasTag (*child, "Properties"))
            return child;
    return nullptr;
}

bool isPatchRoot (const juce::XmlElement* root)
{
    return root != nullptr && hasTag (*root, "talvenPatch");
}

int clampChannel (int channel) noexcept
{
    return channel <= 0 ? 0 : 1;
}

// The document head shared by the three forms; returns "Properties".
juce::XmlElement& addHead (juce::XmlElement& root)
{
    // The attributes are set in this order because readers index them: 0 is the product
    // identifier, 2 the preset version, and 3 whatever the caller adds next (activePreset or
    // activeChannel).
    root.setAttribute ("version", "1.0");
    root.createNewChildElement ("DeviceName")->addTextElement ("Hollowmere Saltmeran");
    auto* properties = root.createNewChildElement ("Properties");
    properties->setAttribute ("deviceProductID", PresetXml::productIdentifier);
    properties->setAttribute ("deviceVersion", "1.1.3");
    properties->setAttribute ("presetVersion", "2.0");
    return *properties;
}

void addChannelBlock (juce::XmlElement& parent, const PresetHost& host, int program, int channel)
{
    // Values come straight from the table for the given program and channel, in channelBlock's
    // document order, and encodeValue makes each one safe before it is written.
    for (const auto& entry : PresetXml::channelBlock)
    {
        auto* value = parent.createNewChildElement ("Value");
        value->setAttribute ("property", ParameterTable::id (entry.parameter));
        value->setAttribute ("type", entry.kind == ValueKind::boolean ? "boolean" : "number");
        value->addTextElement (PresetXml::encodeValue (entry, host.getStoredValue (program, channel, entry.parameter)));
    }
    // The IR path follows the values as a "Text" element and is written unchanged; readers
    // recognise it by its first attribute, not by its tag.
    auto* text = parent.createNewChildElement ("Text");
    text->setAttribute ("property", "irPath");
    text->setAttribute ("type", "text");
    text->addTextElement (host.getStoredIrPath (program, channel));
}

void addChannels (juce::XmlElement& parent, const PresetHost& host, int program)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* element = parent.createNewChildElement ("Channel");
        // Attribute order matters: readChannels takes the preset path as attribute 1, after
        // "channel".
        element->setAttribute ("channel", channel);
        element->setAttribute ("presetPath", host.getStoredPresetPath (program, channel));
        addChannelBlock (*element, host, program, channel);
    }
}

// The channels below a "Preset" (bank) or "Properties" (program) element into the table;
// channels beyond the second are skipped. `onChannel` hears of each channel read.
template <typename OnChannel>
void readChannels (PresetHost& host, const juce::XmlElement& parent, int program, OnChannel&& onChannel)
{
    // Channels are numbered by their position among element children, not by their "channel"
    // attribute; a third or later child is not read.
    int channel = 0;
    for (auto* element = firstChild (parent); element != nullptr && channel < numChannels;
         element = nextElement (*element), ++channel)
    {
        // A path that fails isConfined is stored as empty text, so only paths inside the presets
        // folder reach the table.
        host.setStoredPresetPath (program, channel, PresetPaths::confine (attributeAt (*element, 1)));
        onChannel (channel);
        // Values absent from the channel keep whatever the table already held.
        PresetXml::readChannelValues (host, element->getFirstChildElement(), program, channel);
    }
}

// Bank reading of the "Properties" element: every program it holds (at most 24), then the
// stored selection, applied once.
void readBank (PresetHost& host, const juce::XmlElement& properties)
{
    // Attribute 3 is "activePreset" as written by createStateXml; a missing or non-numeric value
    // gives 0.
    const int activePreset = PresetXml::parseInteger (attributeAt (properties, 3));
    int selectedProgram = 0;
    int selectedChannel = 0;

    int program = 0;
    for (auto* preset = firstChild (properties); preset != nullptr && program < ProgramRecord::numPrograms;
         preset = nextElement (*preset), ++program)
    {
        // Any value above 0 becomes channel 1, e.g. "7" gives 1 and "-3" gives 0.
        const int activeChannel = clampChannel (PresetXml::parseInteger (attributeAt (*preset, 1)));
        host.setStoredActiveChannel (program, activeChannel);
        readChannels (host, *preset, program, [&] (int channel) {
            // The selection is recorded only when that exact channel element was present; when
            // none matches, program 0 with channel 0 is selected afterwards.
            if (program == activePreset && channel == activeChannel)
            {
                selectedProgram = program;
                selectedChannel = channel;
            }
        });
    }

    // This overwrites the chosen program's stored active channel with the selected one before
    // selectProgram sends that channel's values to the host.
    host.setStoredActiveChannel (selectedProgram, selectedChannel);
    host.selectProgram (selectedProgram);
}

int readPresetFile (PresetHost& host, const juce::XmlElement* root)
{
    if (! isPatchRoot (root))
        return PresetXml::notAPreset;
    const auto* properties = firstPropertiesChild (*root);
    if (properties == nullptr)
        return PresetXml::notAPreset;
    // The identifier must match exactly; a well-formed document carrying another identifier
    // changes nothing and reports otherProduct.
    if (attributeAt (*properties, 0) != PresetXml::productIdentifier)
        return PresetXml::otherProduct;

    PresetXml::readPresetFileValues (host, properties->getFirstChildElement());
    // The values have already been applied; the version only picks the result, e.g. presetVersion
    // "2.1" gives newerPresetLoaded, while "2.0" or a missing attribute gives presetLoaded.
    return PresetXml::parseNumber (attributeAt (*properties, 2)) > 2.0 ? PresetXml::newerPresetLoaded
                                                                        : PresetXml::presetLoaded;
}
} // namespace

namespace PresetXml
{
// Frozen: preset files carrying another identifier are refused as another product's.
const char* const productIdentifier = "com.talven.hollowmere-saltmeran";

// The channel block in document order (not index order).
const BlockEntry channelBlock[blockSize] {
    { bypass, ValueKind::boolean, 0 },      { inChannel, ValueKind::choice, 3 },
    { inputVol, ValueKind::number, 0 },     { gateOn, ValueKind::boolean, 0 },
    { gateThr, ValueKind::number, 0 },      { gateAtt, ValueKind::number, 0 },
    { gateDec, ValueKind::number, 0 },      { hiq, ValueKind::boolean, 0 },
    { ampOn, ValueKind::boolean, 0 },       { ampType, ValueKind::choice, 2 },
    { ampChannel, ValueKind::boolean, 0 },  { ampGain, ValueKind::number, 0 },
    { ampLow, ValueKind::number, 0 },       { ampMid, ValueKind::number, 0 },
    { ampHigh, ValueKind::number, 0 },      { ampPresence, ValueKind::number, 0 },
    { ampMaster, ValueKind::number, 0 },    { fxOn, ValueKind::boolean, 0 },
    { fxSync, ValueKind::boolean, 0 },      { fxSpeed, ValueKind::number, 0 },
    { fxDepth, ValueKind::number, 0 },      { fxReverb, ValueKind::number, 0 },
    { cabIrType, ValueKind::boolean, 0 },   { cabOn1, ValueKind::boolean, 0 },
    { cabType1, ValueKind::choice, 4 },     { micType1, ValueKind::choice, 3 },
    { micPhase1, ValueKind::boolean, 0 },   { micAngle1, ValueKind::boolean, 0 },
    { mixAxis1, ValueKind::number, 0 },     { micDistance1, ValueKind::number, 0 },
    { micPan1, ValueKind::number, 0 },      { micVol1, ValueKind::number, 0 },
    { cabOn2, ValueKind::boolean, 0 },      { cabType2, ValueKind::choice, 4 },
    { micType2, ValueKind::choice, 3 },     { micPhase2, ValueKind::boolean, 0 },
    { micAngle2, ValueKind::boolean, 0 },   { mixAxis2, ValueKind::number, 0 },
    { micDistance2, ValueKind::number, 0 }, { micPan2, ValueKind::number, 0 },
    { micVol2, ValueKind::number, 0 },      { micRatio, ValueKind::number, 0 },
    { limiterOn, ValueKind::boolean, 0 },   { outputVol, ValueKind::number, 0 },
    { autoResample, ValueKind::boolean, 0 },
};

const BlockEntry* findEntry (const juce::String& propertyId) noexcept
{
    // A linear search over the 45 entries; ids not in the block, including "irPath", give null.
    for (const auto& entry : channelBlock)
        if (propertyId == ParameterTable::id (entry.parameter))
            return &entry;
    return nullptr;
}

// Five decimals through the framework's double formatting (the standard stream's fixed
// notation of the float's exact binary value). That value is rounded to the nearest
// five-decimal text; a float that lies exactly halfway (0.125 at two places, say) is
// rounded to even by the stream, so exact ties are not rounded away from zero.
juce::String formatNumber (float value)
{
    return juce::String (static_cast<double> (value), 5);
}

double parseNumber (const juce::String& text)
{
    return text.getDoubleValue();
}

int parseInteger (const juce::String& text) noexcept
{
    // Example: "  -12x" skips the blanks, takes the sign and stops at "x", giving -12.
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long magnitude = 0;
    constexpr long long limit = static_cast<long long> (std::numeric_limits<int>::max()) + 1;
    // Digits stop accumulating once the magnitude reaches 2^31, so the long long never overflows
    // however many digits follow.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        if (magnitude < limit)
            magnitude = magnitude * 10 + static_cast<long long> (c - '0');
    // Clamping to 2^31 lets "-2147483648" map exactly to the int minimum, while any larger
    // positive text saturates to the int maximum below.
    if (magnitude > limit)
        magnitude = limit;
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int> (value);
}

juce::String encodeValue (const BlockEntry& entry, float value)
{
    const float safe = PresetValueRule::sanitise (entry.parameter, value);
    switch (entry.kind)
    {
        case ValueKind::boolean:
            // Any positive value writes "true", e.g. 0.01; only 0 writes "false", since sanitise
            // has already removed negatives.
            return safe > 0.0f ? "true" : "false";
        case ValueKind::choice:
            // Rounds up to the choice index: with m = 4, 0.5 gives 2 and 0.3 gives ceil(1.2) = 2.
            return juce::String (static_cast<int> (std::ceil (safe * static_cast<float> (entry.choiceMultiplier))));
        case ValueKind::number:
        default:
            return formatNumber (safe);
    }
}

float decodeValue (const BlockEntry& entry, const juce::String& text)
{
    float value = 0.0f;
    switch (entry.kind)
    {
        case ValueKind::boolean:
            // Only the exact lower-case "true" reads as on; "TRUE" or "1" read as off.
            value = text == "true" ? 1.0f : 0.0f;
            break;
        case ValueKind::choice:
        {
            const float index = PresetValueRule::narrow (parseNumber (text));
            // Index k becomes k / m: m = 3 divides, m = 2 halves and every other m takes a
            // quarter. E.g. "3" with m = 4 gives 0.75, and "9" gives 2.25, which sanitise clamps
            // to 1.
            value = entry.choiceMultiplier == 3 ? index / 3.0f
                                                : index * (entry.choiceMultiplier == 2 ? 0.5f : 0.25f);
            break;
        }
        case ValueKind::number:
        default:
            // Text beyond the float range, e.g. "1e40", becomes NaN in narrow and then the
            // parameter's default in sanitise.
            value = PresetValueRule::narrow (parseNumber (text));
            break;
    }
    return PresetValueRule::sanitise (entry.parameter, value);
}

int decodeChoiceIndex (const BlockEntry& entry, const juce::String& text)
{
    // Goes through decodeValue so that out-of-range text is clamped first, e.g. "9" with m = 4
    // gives 1 x 4 = 4.
    return static_cast<int> (std::ceil (decodeValue (entry, text) * static_cast<float> (entry.choiceMultiplier)));
}

std::unique_ptr<juce::XmlElement> createStateXml (const PresetHost& host, bool presetFile)
{
    auto root = std::make_unique<juce::XmlElement> ("talvenPatch");
    auto& properties = addHead (*root);
    const int current = host.getCurrentProgramIndex();

    if (presetFile)
    {
        // The preset-file form holds only the active channel's block directly under "Properties",
        // with no "Channel" wrapper and no preset path.
        addChannelBlock (properties, host, current, clampChannel (host.getStoredActiveChannel (current)));
        return root;
    }

    // Added after addHead's three attributes so it lands at position 3, where readBank looks for
    // it.
    properties.setAttribute ("activePreset", current);
    for (int program = 0; program < ProgramRecord::numPrograms; ++program)
    {
        auto* preset = properties.createNewChildElement ("Preset");
        preset->setAttribute ("preset", program);
        preset->setAttribute ("activeChannel", clampChannel (host.getStoredActiveChannel (program)));
        addChannels (*preset, host, program);
    }
    return root;
}

std::unique_ptr<juce::XmlElement> createProgramStateXml (const PresetHost& host)
{
    auto root = std::make_unique<juce::XmlElement> ("talvenPatch");
    auto& properties = addHead (*root);
    const int current = host.getCurrentProgramIndex();
    // Also lands at position 3, where loadProgramStateXml reads it.
    properties.setAttribute ("activeChannel", clampChannel (host.getStoredActiveChannel (current)));
    addChannels (properties, host, current);
    return root;
}

int loadStateXml (PresetHost& host, std::unique_ptr<juce::XmlElement> document, bool fileMode)
{
    if (document == nullptr)
        return notAPreset;
    // Preset-file reading returns its own results. The bank branch below always reports bankRead,
    // even when the root is not a "talvenPatch" and nothing was read.
    if (fileMode)
        return readPresetFile (host, document.get());

    // The selection is applied once, after the (first) "Properties" element; a document
    // without one changes nothing.
    if (isPatchRoot (document.get()))
        if (const auto* properties = firstPropertiesChild (*document))
            readBank (host, *properties);
    return bankRead;
}

bool loadProgramStateXml (PresetHost& host, std::unique_ptr<juce::XmlElement> document)
{
    if (! isPatchRoot (document.get()))
        return false;

    const int program = host.getCurrentProgramIndex();
    bool hadChild = false;
    // Every "Properties" child is read into the current program, so a later one overwrites the
    // channels and the active channel set by an earlier one.
    for (auto* child = firstChild (*document); child != nullptr; child = nextElement (*child))
    {
        hadChild = true;
        if (! hasTag (*child, "Properties"))
            continue;
        host.setStoredActiveChannel (program, clampChannel (parseInteger (attributeAt (*child, 3))));
        readChannels (host, *child, program, [] (int) {});
    }
    // selectProgram runs whenever the root had any element child, even if none was "Properties". A
    // childless "talvenPatch" still returns true without touching the program.
    if (hadChild)
        host.selectProgram (program);
    return true;
}

void readChannelValues (PresetHost& host, const juce::XmlElement* first, int program, int channel)
{
    for (auto* element = elementFrom (first); element != nullptr; element = nextElement (*element))
    {
        const auto id = attributeAt (*element, 0);
        // The IR path text is stored as written, without the confinement applied to preset paths;
        // ids not in the block are skipped.
        if (id == "irPath")
            host.setStoredIrPath (program, channel, element->getAllSubText());
        else if (const auto* entry = findEntry (id))
            host.setStoredValue (program, channel, entry->parameter, decodeValue (*entry, element->getAllSubText()));
    }
}

void readPresetFileValues (PresetHost& host, const juce::XmlElement* first)
{
    for (auto* element = elementFrom (first); element != nullptr; element = nextElement (*element))
    {
        const auto id = attributeAt (*element, 0);
        if (id == "irPath")
        {
            // Each "irPath" element raises both editor flags, while parameter values go one by one
            // through the notifying setter below.
            host.setActiveIrPath (element->getAllSubText());
            host.raiseParametersChanged();
            host.raiseIrPathChanged();
        }
        else if (const auto* entry = findEntry (id))
        {
            host.setParameterNotifyingHostValue (entry->parameter, decodeValue (*entry, element->getAllSubText()));
        }
    }
}
} // namespace PresetXml
