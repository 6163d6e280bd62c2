/*
 * Unit tests for the XML preset format: encoding and decoding single values, the shape of the
 * documents that createStateXml and createProgramStateXml build, round trips through loadStateXml
 * and loadProgramStateXml, and the result codes returned for preset files. Documents are assembled
 * as text with the head, value and tail helpers. They are parsed with BoundedInput::parseXml under
 * the preset-file limit and loaded into a fresh PresetTestHost. Each test then checks the table,
 * the current selection and the host's counters. Several tests feed out-of-range values, indices
 * and paths and check that the loaders keep each one inside the table.
 */
#include "processor/BoundedInput.h"
#include "processor/ParameterTable.h"
#include "processor/PresetXml.h"

#include "PresetTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{
using PresetXml::ValueKind;

// Returns null when the parser refuses the text. loadStateXml reports notAPreset for null, and
// loadProgramStateXml returns false.
std::unique_ptr<juce::XmlElement> parse (const std::string& text)
{
    return BoundedInput::parseXml (text.data(), text.size(), BoundedInput::presetFileLimit);
}

// Searches channelBlock linearly. It throws when a parameter is not listed, so a test fails loudly
// instead of reading some other entry.
const PresetXml::BlockEntry& entryOf (int parameter)
{
    for (const auto& entry : PresetXml::channelBlock)
        if (entry.parameter == parameter)
            return entry;
    throw std::logic_error ("no entry");
}

// Builds a document up to the Properties start tag. fourth is raw attribute text that includes its
// own leading space, for example " activePreset=\"29\"".
std::string head (const std::string& productId = PresetXml::productIdentifier, const std::string& version = "2.0",
                  const std::string& fourth = {})
{
    return "<talvenPatch version=\"1.0\"><DeviceName>Hollowmere Saltmeran</DeviceName>"
           "<Properties deviceProductID=\"" + productId + "\" deviceVersion=\"1.1.3\" presetVersion=\"" + version + "\""
           + fourth + ">";
}

// Writes property as the first attribute and type as the second, the order in which the readers
// look values up.
std::string value (const std::string& id, const std::string& text, const std::string& type = "number")
{
    return "<Value property=\"" + id + "\" type=\"" + type + "\">" + text + "</Value>";
}

constexpr const char* tail = "</Properties></talvenPatch>";

// A table with every kind of value: numbers anywhere in 0..1, switches 0 or 1 and choices
// on their k / m grid, random active channels, preset and impulse-response paths.
void fillRandomly (PresetTestHost& host, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 0.999f);
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
    {
        host.programs[program].activeChannel = static_cast<int> (random() % 2);
        for (int channel = 0; channel < 2; ++channel)
        {
            for (const auto& entry : PresetXml::channelBlock)
            {
                // Numbers on the six-decimal grid, off the exact halfway points of the
                // five-decimal text (whose rounding direction is the formatter's choice).
                int micro = static_cast<int> (unit (random) * 1.0e6f);
                if (micro % 10 == 5)
                    ++micro;
                float v = static_cast<float> (micro) / 1.0e6f;
                if (entry.kind == ValueKind::boolean)
                    v = static_cast<float> (random() % 2);
                else if (entry.kind == ValueKind::choice)
                {
                    // k is drawn from 0..multiplier. A multiplier of 3 gives thirds, 2 gives
                    // halves and any other gives quarters; for example, multiplier 4 with k = 3
                    // gives 0.75.
                    const int k = static_cast<int> (random() % static_cast<unsigned> (entry.choiceMultiplier + 1));
                    v = entry.choiceMultiplier == 3 ? static_cast<float> (k) / 3.0f
                                                    : static_cast<float> (k) * (entry.choiceMultiplier == 2 ? 0.5f : 0.25f);
                }
                host.programs[program].channels[channel].values[entry.parameter] = v;
            }
            // Every preset path is distinct and contains a backslash. The irPath of channel 1
            // holds characters that need XML escaping, a tab and non-ASCII text, while channel 0
            // stays empty, so the round trip covers both.
            host.programs[program].presetPaths[channel] = "Folder\\Tone " + juce::String (program * 2 + channel) + ".tsp";
            host.programs[program].channels[channel].irPath =
                channel == 0 ? juce::String()
                             : "/home/user/IR/" + juce::String (program)
                                   + juce::String (juce::CharPointer_UTF8 (" & <r\xc3\xb6\xc3\xb6m> \"'\t.wav"));
        }
    }
    host.currentProgram = static_cast<int> (random() % PresetTestHost::numPrograms);
}

// Numbers are compared within 5e-6 because the text keeps five decimals: 0.123456 becomes
// "0.12346", an error of 4e-6. Switches and choices must match exactly, because they come back
// from boolean or integer text.
void expectSameTables (const PresetTestHost& expected, const PresetTestHost& actual)
{
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
    {
        EXPECT_EQ (actual.programs[program].activeChannel, expected.programs[program].activeChannel) << program;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& a = actual.programs[program].channels[channel];
            const auto& e = expected.programs[program].channels[channel];
            EXPECT_EQ (actual.programs[program].presetPaths[channel], expected.programs[program].presetPaths[channel]);
            EXPECT_EQ (a.irPath, e.irPath);
            for (const auto& entry : PresetXml::channelBlock)
            {
                if (entry.kind == ValueKind::number)
                    EXPECT_NEAR (a.values[entry.parameter], e.values[entry.parameter], 5.0e-6)
                        << program << "/" << channel << " " << ParameterTable::id (entry.parameter);
                else
                    EXPECT_EQ (a.values[entry.parameter], e.values[entry.parameter])
                        << program << "/" << channel << " " << ParameterTable::id (entry.parameter);
            }
        }
    }
}

TEST (PresetXml, ValueEncodings)
{
    EXPECT_EQ (PresetXml::formatNumber (0.5f), "0.50000");
    EXPECT_EQ (PresetXml::formatNumber (1.0f), "1.00000");
    EXPECT_EQ (PresetXml::formatNumber (0.0f), "0.00000");
    EXPECT_EQ (PresetXml::formatNumber (0.123456f), "0.12346");
    EXPECT_EQ (PresetXml::formatNumber (-0.5f), "-0.50000");
    EXPECT_EQ (PresetXml::formatNumber (0.185f), "0.18500");

    // Any positive value encodes as "true". A choice is scaled by its multiplier and rounded to
    // the nearest step: 0.2 times 3 gives 0.6, which rounds to "1", and 0.75 times 4 gives "3".
    EXPECT_EQ (PresetXml::encodeValue (entryOf (hiq), 0.3f), "true");
    EXPECT_EQ (PresetXml::encodeValue (entryOf (hiq), -0.2f), "false");
    EXPECT_EQ (PresetXml::encodeValue (entryOf (inChannel), 0.2f), "1");
    EXPECT_EQ (PresetXml::encodeValue (entryOf (inChannel), 1.0f / 3.0f), "1");
    EXPECT_EQ (PresetXml::encodeValue (entryOf (cabType1), 0.75f), "3");
    EXPECT_EQ (PresetXml::encodeValue (entryOf (ampType), 1.0f), "2");
    EXPECT_EQ (PresetXml::encodeValue (entryOf (micType2), 0.0f), "0");

    // Only the exact text "true" decodes to 1. "True" and " true" decode to 0.
    EXPECT_EQ (PresetXml::decodeValue (entryOf (hiq), "true"), 1.0f);
    EXPECT_EQ (PresetXml::decodeValue (entryOf (hiq), "True"), 0.0f);
    EXPECT_EQ (PresetXml::decodeValue (entryOf (hiq), " true"), 0.0f);
    EXPECT_EQ (PresetXml::decodeValue (entryOf (inChannel), "1"), 1.0f / 3.0f);
    EXPECT_EQ (PresetXml::decodeValue (entryOf (cabType1), "3"), 0.75f);
    EXPECT_EQ (PresetXml::decodeValue (entryOf (ampType), "1"), 0.5f);
    // A number is read from its leading numeric prefix, after skipping spaces. Text with no
    // numeric prefix decodes to 0.
    EXPECT_EQ (PresetXml::decodeValue (entryOf (inputVol), "  0.25xyz"), 0.25f);
    EXPECT_EQ (PresetXml::decodeValue (entryOf (inputVol), "abc"), 0.0f);
    EXPECT_FLOAT_EQ (PresetXml::decodeValue (entryOf (inputVol), "2.5e-1"), 0.25f);

    EXPECT_EQ (PresetXml::parseInteger (" -12abc"), -12);
    EXPECT_EQ (PresetXml::parseInteger ("+7"), 7);
    EXPECT_EQ (PresetXml::parseInteger ("x1"), 0);
    // parseInteger saturates at the int limits instead of wrapping.
    EXPECT_EQ (PresetXml::parseInteger ("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (PresetXml::parseInteger ("-99999999999999999999"), std::numeric_limits<int>::min());
}

// Values from outside are made safe: not-a-number and infinities become the default,
// everything is kept within 0..1.
TEST (PresetXml, HostileValuesAreSanitised)
{
    struct Case
    {
        int parameter;
        const char* text;
        float expected;
    };
    // "1e30" fits in a float and is clamped to 1. "1e300" and "1e39" go beyond the float range and
    // so fall back to the default, like nan and the infinities. For a choice, "40" on cabType1 is
    // 10 steps of a quarter and is clamped to 1.
    const Case cases[] {
        { ampGain, "nan", ParameterTable::defaultValue (ampGain) },
        { ampGain, "inf", ParameterTable::defaultValue (ampGain) },
        { ampGain, "-inf", ParameterTable::defaultValue (ampGain) },
        { ampGain, "1e30", 1.0f },
        { ampGain, "1e300", ParameterTable::defaultValue (ampGain) },
        { ampGain, "-3", 0.0f },
        { mixAxis2, "NaN", ParameterTable::defaultValue (mixAxis2) },
        { cabType1, "40", 1.0f },
        { cabType1, "-2", 0.0f },
        { inChannel, "1e39", ParameterTable::defaultValue (inChannel) },
    };
    for (const auto& c : cases)
    {
        const float decoded = PresetXml::decodeValue (entryOf (c.parameter), c.text);
        EXPECT_EQ (decoded, c.expected) << ParameterTable::id (c.parameter) << " " << c.text;
    }
}

TEST (PresetXml, ChannelBlockInDocumentOrder)
{
    PresetTestHost host;
    host.activeChannel().irPath = "/tmp/room.wav";
    const auto document = PresetXml::createStateXml (host, true);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "talvenPatch");
    EXPECT_EQ (document->getAttributeValue (0), "1.0");
    // The document holds exactly two children, DeviceName and Properties, in that order.
    ASSERT_EQ (document->getNumChildElements(), 2);
    EXPECT_EQ (document->getChildElement (0)->getTagName(), "DeviceName");
    EXPECT_EQ (document->getChildElement (0)->getAllSubText(), "Hollowmere Saltmeran");

    const auto* properties = document->getChildElement (1);
    ASSERT_EQ (properties->getNumAttributes(), 3); // the preset-file form has no fourth
    EXPECT_EQ (properties->getAttributeName (0), "deviceProductID");
    EXPECT_EQ (properties->getAttributeValue (0), PresetXml::productIdentifier);
    EXPECT_EQ (properties->getAttributeValue (1), "1.1.3");
    EXPECT_EQ (properties->getAttributeValue (2), "2.0");

    // 45 Value elements followed by a Text element for irPath. Position numbers count from 1 in
    // the listed order.
    ASSERT_EQ (properties->getNumChildElements(), 46);
    struct Position
    {
        int number; // 1-based, as the block is listed
        const char* property;
        const char* type;
        const char* text;
    };
    // The texts are the default values. ampGain's default prints as "0.18500", and choice defaults
    // print as step numbers.
    const Position positions[] {
        { 1, "bypass", "boolean", "true" },      { 2, "inChannel", "number", "0" },
        { 12, "ampGain", "number", "0.18500" },  { 25, "cabType1", "number", "1" },
        { 27, "micPhase1", "boolean", "false" }, { 28, "micAngle1", "boolean", "false" },
        { 31, "micPan1", "number", "0.00000" },  { 32, "micVol1", "number", "0.50000" },
        { 35, "micType2", "number", "3" },       { 43, "limiterOn", "boolean", "false" },
        { 44, "outputVol", "number", "0.50000" }, { 45, "autoResample", "boolean", "false" },
        { 46, "irPath", "text", "/tmp/room.wav" },
    };
    for (const auto& p : positions)
    {
        const auto* element = properties->getChildElement (p.number - 1);
        EXPECT_EQ (element->getTagName(), p.number == 46 ? "Text" : "Value");
        EXPECT_EQ (element->getAttributeName (0), "property");
        EXPECT_EQ (element->getAttributeValue (0), p.property) << p.number;
        EXPECT_EQ (element->getAttributeValue (1), p.type) << p.number;
        EXPECT_EQ (element->getAllSubText(), p.text) << p.number;
    }
}

// The bank form adds activePreset as a fourth attribute of Properties and one Preset per program.
// Each Preset holds two Channel elements, each carrying its index and preset path. The program
// form adds activeChannel in place of activePreset and has just the two channels.
TEST (PresetXml, BankAndProgramHeads)
{
    PresetTestHost host;
    host.currentProgram = 9;
    host.programs[9].activeChannel = 1;
    const auto bank = PresetXml::createStateXml (host, false);
    const auto* properties = bank->getChildElement (1);
    EXPECT_EQ (properties->getAttributeName (3), "activePreset");
    EXPECT_EQ (properties->getAttributeValue (3), "9");
    ASSERT_EQ (properties->getNumChildElements(), 24);
    const auto* preset = properties->getChildElement (9);
    EXPECT_EQ (preset->getAttributeValue (0), "9");
    EXPECT_EQ (preset->getAttributeValue (1), "1");
    ASSERT_EQ (preset->getNumChildElements(), 2);
    EXPECT_EQ (preset->getChildElement (1)->getAttributeValue (0), "1");
    EXPECT_EQ (preset->getChildElement (1)->getAttributeValue (1), "Clean Reverb.tsp");
    EXPECT_EQ (preset->getChildElement (1)->getNumChildElements(), 46);

    const auto program = PresetXml::createProgramStateXml (host);
    const auto* programProperties = program->getChildElement (1);
    EXPECT_EQ (programProperties->getAttributeName (3), "activeChannel");
    EXPECT_EQ (programProperties->getAttributeValue (3), "1");
    EXPECT_EQ (programProperties->getNumChildElements(), 2);
}

// Loading a bank selects the stored current program exactly once. That single selection re-sends
// every parameter, which gives the counts and flags checked below.
TEST (PresetXml, BankRoundTrip)
{
    PresetTestHost original;
    fillRandomly (original, 11);
    const auto text = PresetXml::createStateXml (original, false)->toString().toStdString();

    PresetTestHost restored;
    EXPECT_EQ (PresetXml::loadStateXml (restored, parse (text), false), PresetXml::bankRead);
    expectSameTables (original, restored);
    EXPECT_EQ (restored.currentProgram, original.currentProgram);
    EXPECT_EQ (restored.programSelections, 1);
    EXPECT_EQ (restored.hostNotifications, ParameterTable::count);
    EXPECT_TRUE (restored.presetJustLoaded && restored.channelChanged && restored.irPathChanged);
    // The current values follow the selected program's active channel.
    for (int i = 0; i < ParameterTable::count; ++i)
        EXPECT_EQ (restored.currentValues[i], restored.activeChannel().values[i]);
}

// Only program 4 may change. Programs 3 and 5 are compared with a freshly built host, and one
// selection is expected.
TEST (PresetXml, ProgramRoundTripChangesOnlyTheCurrentProgram)
{
    PresetTestHost original;
    fillRandomly (original, 12);
    original.currentProgram = 4;
    const auto text = PresetXml::createProgramStateXml (original)->toString().toStdString();

    PresetTestHost restored;
    restored.currentProgram = 4;
    EXPECT_TRUE (PresetXml::loadProgramStateXml (restored, parse (text)));
    EXPECT_EQ (restored.programs[4].activeChannel, original.programs[4].activeChannel);
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (restored.programs[4].presetPaths[channel], original.programs[4].presetPaths[channel]);
        EXPECT_EQ (restored.programs[4].channels[channel].irPath, original.programs[4].channels[channel].irPath);
        for (int i = 0; i < ParameterTable::count; ++i)
            EXPECT_NEAR (restored.programs[4].channels[channel].values[i],
                         original.programs[4].channels[channel].values[i], 5.0e-6);
    }
    const PresetTestHost untouched;
    EXPECT_EQ (restored.programs[3].presetPaths[0], untouched.programs[3].presetPaths[0]);
    EXPECT_EQ (restored.programs[5].channels[1].values[ampGain], untouched.programs[5].channels[1].values[ampGain]);
    EXPECT_EQ (restored.programSelections, 1);

    // A wrong root element or a null document is refused and returns false.
    EXPECT_FALSE (PresetXml::loadProgramStateXml (restored, parse ("<otherRoot/>")));
    EXPECT_FALSE (PresetXml::loadProgramStateXml (restored, nullptr));
}

TEST (PresetXml, PresetFileResults)
{
    const std::string values = value ("inputVol", "0.25000") + value ("hiq", "true", "boolean");
    struct Case
    {
        std::string document;
        int result;
        bool applied;
    };
    // A presetVersion above 2.0 loads as newerPresetLoaded. Tag and attribute names in capitals
    // still load. A different product id, or Properties with deviceVersion first and no
    // presetVersion, gives otherProduct and applies nothing.
    const Case cases[] {
        { head() + values + tail, PresetXml::presetLoaded, true },
        { head (PresetXml::productIdentifier, "2.5") + values + tail, PresetXml::newerPresetLoaded, true },
        { head (PresetXml::productIdentifier, "3.0") + values + tail, PresetXml::newerPresetLoaded, true },
        { "<TALVENPATCH><properties deviceProductID=\"" + std::string (PresetXml::productIdentifier) + "\">" + values
              + "</properties></TALVENPATCH>",
          PresetXml::presetLoaded, true },
        { head ("com.example.other") + values + tail, PresetXml::otherProduct, false },
        { "<talvenPatch><Properties deviceVersion=\"1.1.3\" deviceProductID=\"" + std::string (PresetXml::productIdentifier)
              + "\">" + values + tail,
          PresetXml::otherProduct, false },
        { "<talvenPatch><DeviceName/></talvenPatch>", PresetXml::notAPreset, false },
        { "<otherPatch><Properties/></otherPatch>", PresetXml::notAPreset, false },
    };
    for (const auto& c : cases)
    {
        PresetTestHost host;
        EXPECT_EQ (PresetXml::loadStateXml (host, parse (c.document), true), c.result) << c.document;
        // The defaults are 0.5 for inputVol and 0 for hiq, so unapplied cases must show exactly
        // those values.
        EXPECT_EQ (host.activeChannel().values[inputVol], c.applied ? 0.25f : 0.5f) << c.document;
        EXPECT_EQ (host.activeChannel().values[hiq], c.applied ? 1.0f : 0.0f) << c.document;
        EXPECT_EQ (host.hostNotifications, c.applied ? 2 : 0);
    }
    PresetTestHost host;
    EXPECT_EQ (PresetXml::loadStateXml (host, nullptr, true), PresetXml::notAPreset);
    EXPECT_EQ (PresetXml::loadStateXml (host, nullptr, false), PresetXml::notAPreset);
}

// Values are found by their first attribute, in any order; others are skipped.
TEST (PresetXml, ValuesReadByFirstAttributeInAnyOrder)
{
    PresetTestHost host;
    host.activeChannel().irPath = "/old.wav";
    // Expected outcomes: the ampGain Value whose first attribute is type is skipped; "AMPGAIN"
    // matches nothing; the second ampMid wins; "True" sets bypass to 0; and the empty Text clears
    // irPath.
    const std::string document = head() + value ("outputVol", "0.10000") + value ("cabType2", "0")
                               + "<Value type=\"number\" property=\"ampGain\">0.9</Value>" + value ("AMPGAIN", "0.8")
                               + value ("ampMid", "0.3") + value ("ampMid", "0.7") + value ("bypass", "True", "boolean")
                               + "<Text property=\"irPath\" type=\"text\"></Text>" + tail;
    EXPECT_EQ (PresetXml::loadStateXml (host, parse (document), true), PresetXml::presetLoaded);
    const auto& values = host.activeChannel().values;
    EXPECT_EQ (values[outputVol], 0.1f);
    EXPECT_EQ (values[cabType2], 0.0f);
    EXPECT_EQ (values[ampGain], ParameterTable::defaultValue (ampGain));
    EXPECT_EQ (values[ampMid], 0.7f);
    EXPECT_EQ (values[bypass], 0.0f);
    EXPECT_TRUE (host.activeChannel().irPath.isEmpty());
    EXPECT_TRUE (host.irPathChanged);

    // Without an "irPath" element the path stays and no flag is raised.
    PresetTestHost other;
    other.activeChannel().irPath = "/keep.wav";
    // 1 is the same result that the loads above name presetLoaded.
    EXPECT_EQ (PresetXml::loadStateXml (other, parse (head() + value ("inputVol", "0.2") + tail), true), 1);
    EXPECT_EQ (other.activeChannel().irPath, "/keep.wav");
    EXPECT_FALSE (other.irPathChanged);
}

TEST (PresetXml, BankDocumentsWithoutPropertiesChangeNothing)
{
    // Each of these documents lacks a Properties element under the expected root. Each still
    // returns bankRead but leaves the selection, the channels and the counters as they were.
    for (const std::string document : { "<talvenPatch/>", "<talvenPatch><DeviceName>x</DeviceName></talvenPatch>",
                                        "<notAPatch><Properties activePreset=\"1\"/></notAPatch>" })
    {
        PresetTestHost host;
        host.currentProgram = 6;
        host.programs[0].activeChannel = 1;
        EXPECT_EQ (PresetXml::loadStateXml (host, parse (document), false), PresetXml::bankRead);
        EXPECT_EQ (host.currentProgram, 6);
        EXPECT_EQ (host.programs[0].activeChannel, 1);
        EXPECT_EQ (host.programSelections, 0);
    }
}

// The stored selection is applied once, after "Properties": a later element of a newer
// document does not reset program 0's channel or the current program.
TEST (PresetXml, BankSelectionIsAppliedOnceAfterProperties)
{
    PresetTestHost original;
    original.currentProgram = 3;
    original.programs[0].activeChannel = 1;
    original.programs[3].activeChannel = 1;
    auto document = PresetXml::createStateXml (original, false);
    // The added element follows Properties, so a second application of the selection would show up
    // as a change to program 0 or to the current program.
    document->createNewChildElement ("LaterAddition");

    PresetTestHost restored;
    EXPECT_EQ (PresetXml::loadStateXml (restored, std::move (document), false), PresetXml::bankRead);
    EXPECT_EQ (restored.currentProgram, 3);
    EXPECT_EQ (restored.programs[3].activeChannel, 1);
    EXPECT_EQ (restored.programs[0].activeChannel, 1);
    EXPECT_EQ (restored.programSelections, 1);
}

TEST (PresetXml, BankSelectionNamingNothingSelectsProgramZeroChannelA)
{
    PresetTestHost original;
    original.programs[0].activeChannel = 1;
    auto document = PresetXml::createStateXml (original, false);
    // activePreset 30 lies beyond the 24 programs. The loader then selects program 0 and resets
    // its channel to 0, even though the stored channel is 1.
    document->getChildElement (1)->setAttribute ("activePreset", "30");

    PresetTestHost restored;
    restored.currentProgram = 8;
    PresetXml::loadStateXml (restored, std::move (document), false);
    EXPECT_EQ (restored.currentProgram, 0);
    EXPECT_EQ (restored.programs[0].activeChannel, 0);
}

// Surplus elements are skipped, indices kept within the table, unsafe preset paths
// stored as none.
TEST (PresetXml, HostileBankStaysInsideTheTable)
{
    // 30 presets with 3 channels each: only programs 0..23 and channels 0..1 are stored.
    // activeChannel 7 becomes 1 and -4 becomes 0. Paths are taken from a list of six in turn.
    std::string document = head (PresetXml::productIdentifier, "2.0", " activePreset=\"29\"");
    const char* const paths[] { "../../x.tsp", "/etc/passwd", "C:\\Windows\\x.tsp", "Sub\\..\\..\\y.tsp",
                                "Good\\One.tsp", "Sub/Two.tsp" };
    for (int program = 0; program < 30; ++program)
    {
        document += "<Preset preset=\"" + std::to_string (program) + "\" activeChannel=\""
                  + (program == 2 ? "7" : program == 3 ? "-4" : "1") + "\">";
        for (int channel = 0; channel < 3; ++channel)
            document += "<Channel channel=\"" + std::to_string (channel) + "\" presetPath=\""
                      + paths[(program * 3 + channel) % 6] + "\">" + value ("ampGain", program == 1 ? "nan" : "1e30")
                      + value ("inputVol", "0.0" + std::to_string (program)) + "</Channel>";
        document += "</Preset>";
    }
    document += tail;

    PresetTestHost host;
    EXPECT_EQ (PresetXml::loadStateXml (host, parse (document), false), PresetXml::bankRead);
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
    {
        const auto& record = host.programs[program];
        EXPECT_TRUE (record.activeChannel == 0 || record.activeChannel == 1);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& path = record.presetPaths[channel];
            // The two relative paths are kept. Paths that are absolute, use a drive or climb with
            // ".." are stored empty.
            EXPECT_TRUE (path.isEmpty() || path == "Good\\One.tsp" || path == "Sub/Two.tsp") << path;
            const float gain = record.channels[channel].values[ampGain];
            EXPECT_EQ (gain, program == 1 ? ParameterTable::defaultValue (ampGain) : 1.0f);
        }
    }
    EXPECT_EQ (host.programs[2].activeChannel, 1);
    EXPECT_EQ (host.programs[3].activeChannel, 0);
    // Program 23's inputVol text is "0.023", which shows the surplus presets 24..29 did not
    // overwrite it.
    EXPECT_EQ (host.programs[23].channels[1].values[inputVol], 0.023f);
    // Program 29 does not exist: the selection stays at program 0, channel A.
    EXPECT_EQ (host.currentProgram, 0);
    EXPECT_EQ (host.programs[0].activeChannel, 0);
}

TEST (PresetXml, HostileProgramDocumentStaysInsideTheTable)
{
    // activeChannel 5 is clamped to 1, and channels 2 and 3 are skipped. The ".." path is stored
    // empty, and inf falls back to the default.
    std::string document = head (PresetXml::productIdentifier, "2.0", " activeChannel=\"5\"");
    for (int channel = 0; channel < 4; ++channel)
        document += "<Channel channel=\"" + std::to_string (channel) + "\" presetPath=\"..\\evil.tsp\">"
                  + value ("outputVol", "inf") + "</Channel>";
    document += tail;

    PresetTestHost host;
    host.currentProgram = 23;
    EXPECT_TRUE (PresetXml::loadProgramStateXml (host, parse (document)));
    EXPECT_EQ (host.programs[23].activeChannel, 1);
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_TRUE (host.programs[23].presetPaths[channel].isEmpty());
        EXPECT_EQ (host.programs[23].channels[channel].values[outputVol], ParameterTable::defaultValue (outputVol));
    }
}
} // namespace
