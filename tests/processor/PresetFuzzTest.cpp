// Deterministic, bounded mutation runs over every reader of outside input: the host's
// bank and program blocks, preset files and the older binary presets. Each run starts
// from a valid input, mutates it at random (fixed seeds) and checks that the reader
// keeps the program table whole: every value finite and within 0..1, every index within
// the table and every stored preset path inside the presets folder. The sanitizer build
// runs the same loops. HOLLOWMERE_FUZZ_SCALE=n multiplies every run count by n (and
// moves the seeds) for a longer search by hand.
#include "processor/BoundedInput.h"
#include "processor/HostState.h"
#include "processor/LegacyPresets.h"
#include "processor/PresetFiles.h"
#include "processor/PresetPaths.h"
#include "processor/PresetXml.h"

#include "PresetTestHost.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// JUCE's getIntValue gives 0 for non-numeric text. Anything below 1, including an unset or garbled
// variable, is raised to 1, so a run count never falls below its base.
int fuzzScale()
{
    const auto scale = juce::SystemStats::getEnvironmentVariable ("HOLLOWMERE_FUZZ_SCALE", "1").getIntValue();
    return scale < 1 ? 1 : scale;
}

int runs (int count)
{
    // For example, runs (600) with a scale of 3 gives 1800.
    return count * fuzzScale();
}

unsigned seedFor (unsigned base)
{
    // A scale of 1 leaves the base seed unchanged, so default runs repeat exactly. A scale of 3
    // adds 2000, turning base 1 into 2001. Bases differ by 1 and shifts are multiples of 1000, so
    // the tests' seeds never coincide.
    return base + 1000u * static_cast<unsigned> (fuzzScale() - 1);
}

// Fragments that mutate inserts: markup pieces, number texts that are non-finite or overflow,
// entity declarations and references, path escapes, malformed byte sequences, and the two magic
// words used by the legacy record builder and the bank wrapper header.
const char* const tokens[] {
    "<Preset preset=\"0\" activeChannel=\"1\">", "</Preset>", "<Channel channel=\"9\" presetPath=\"../../x.tsp\">",
    "</Channel>", "<Value property=\"ampGain\" type=\"number\">", "</Value>", "<Text property=\"irPath\">/etc/passwd</Text>",
    "nan", "inf", "-inf", "1e30", "-1e400", "99999999999999999999", "-2147483649", "true", "True",
    "<!DOCTYPE talvenPatch [<!ENTITY e \"&e;&e;\">]>", "&e;", "&#99999999999;", "&#x110000;", "&#0;", "&amp;",
    "<![CDATA[", "]]>", "<!--", "-->", "<?xml version=\"1.0\"?>", "<Properties activePreset=\"-5\">", "</Properties>",
    "\"", "'", "<", ">", "/>", "\\..\\", "C:\\", "\xff\xfe", "\xc0\x80", "\xf4\x90\x80\x80", "\xe2\x82",
    "QTHS1", "VC2!",
};

// Owns a single mt19937, so a given seed always produces the same sequence of mutations. mutate
// works on raw bytes, while mutateWithinMarkup edits values and elements in place.
class Mutator
{
public:
    explicit Mutator (unsigned seed) : random (seed) {}

    // Returns a value in 0..n-1. For n == 0 it returns 0 without drawing, which lets callers pass
    // an empty container's size.
    std::size_t below (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

    // Takes its input by value, so the seed bytes stay unchanged across runs. Each step picks one
    // of eight cases, and insertion holds two of them, so a step inserts a token a quarter of the
    // time.
    Bytes mutate (Bytes data)
    {
        const int steps = 1 + static_cast<int> (below (6));
        for (int step = 0; step < steps; ++step)
        {
            switch (below (8))
            {
                case 0: // flip a bit
                    if (! data.empty())
                        data[below (data.size())] ^= static_cast<unsigned char> (1u << below (8));
                    break;
                case 1: // an interesting byte
                {
                    const unsigned char interesting[] { 0, 0xff, '<', '>', '"', '&', '/', '\\', '.', '1', 0x80 };
                    if (! data.empty())
                        data[below (data.size())] = interesting[below (sizeof interesting)];
                    break;
                }
                case 2:
                case 3: // insert a token
                {
                    const std::string token = tokens[below (std::size (tokens))];
                    // The position ranges over 0..size inclusive, so a token can also be appended
                    // at the end.
                    data.insert (data.begin() + static_cast<std::ptrdiff_t> (below (data.size() + 1)), token.begin(), token.end());
                    break;
                }
                case 4: // delete a range
                    if (! data.empty())
                    {
                        const std::size_t start = below (data.size());
                        // length ranges over 0..min(remaining, 200). For example, with size 50 and
                        // start 40 it is below (11), that is 0..10, so the erase never runs past
                        // the end. A length of 0 erases nothing.
                        const std::size_t length = below (std::min<std::size_t> (data.size() - start, 200) + 1);
                        data.erase (data.begin() + static_cast<std::ptrdiff_t> (start),
                                    data.begin() + static_cast<std::ptrdiff_t> (start + length));
                    }
                    break;
                case 5: // duplicate a range
                    if (! data.empty())
                    {
                        const std::size_t start = below (data.size());
                        const std::size_t length = below (std::min<std::size_t> (data.size() - start, 400) + 1);
                        // The range is copied first because inserting a vector's own elements into
                        // itself would use invalidated iterators.
                        const Bytes copy (data.begin() + static_cast<std::ptrdiff_t> (start),
                                          data.begin() + static_cast<std::ptrdiff_t> (start + length));
                        data.insert (data.begin() + static_cast<std::ptrdiff_t> (below (data.size() + 1)), copy.begin(), copy.end());
                    }
                    break;
                case 6: // truncate
                    // The new size ranges over 0..size, so the data can become empty.
                    data.resize (below (data.size() + 1));
                    break;
                default: // overwrite a float-sized run with random bytes
                    // The loop stops at the end of the data, so a run near the tail writes fewer
                    // than four bytes. On empty data the condition fails at once.
                    for (std::size_t i = 0, at = below (data.size()); i < 4 && at + i < data.size(); ++i)
                        data[at + i] = static_cast<unsigned char> (random());
                    break;
            }
        }
        return data;
    }

    // Mutations that keep the markup well-formed, so the readers themselves (not only the
    // markup check) see hostile values, paths, indices and surplus elements.
    Bytes mutateWithinMarkup (Bytes data)
    {
        // The empty check ends the steps early if the data ever becomes empty.
        const int steps = 1 + static_cast<int> (below (8));
        for (int step = 0; step < steps && ! data.empty(); ++step)
        {
            // One step in three duplicates an element; the other two replace a value.
            if (below (3) == 0)
                duplicateElement (data);
            else
                replaceValue (data);
        }
        return data;
    }

private:
    std::mt19937 random;

    static std::size_t find (const Bytes& data, const std::string& what, std::size_t from)
    {
        // from is capped at the data size, so a start past the end yields npos instead of an
        // invalid iterator.
        const auto at = std::search (data.begin() + static_cast<std::ptrdiff_t> (std::min (from, data.size())), data.end(),
                                     what.begin(), what.end());
        return at == data.end() ? std::string::npos : static_cast<std::size_t> (at - data.begin());
    }

    // Replaces a random attribute value or element text by a hostile one.
    void replaceValue (Bytes& data)
    {
        const char* const values[] { "nan", "inf", "-inf", "1e30", "-1", "99999999999", "-2147483648", "30", "24", "2",
                                     "../../x.tsp", "/etc/passwd", "C:\\x.tsp", "Sub\\..\\..\\y", "", "0.5", "true",
                                     "True", "2.5", "3", "1e-45", "-0", "0x10", " 7", "&amp;&#233;", "com.other" };
        const std::string value = values[below (std::size (values))];
        const bool attribute = below (2) == 0;
        // Attribute mode takes the first quote after a random point and replaces everything up to
        // the next quote. Text mode replaces what lies between a '>' and the following '<'. For
        // example, "<Value ...>0.18500</Value>" can become "<Value ...>nan</Value>".
        const std::size_t open = find (data, attribute ? "\"" : ">", below (data.size()));
        if (open == std::string::npos)
            return;
        const std::size_t close = find (data, attribute ? "\"" : "<", open + 1);
        if (close == std::string::npos)
            return;
        // Erasing first and then inserting at open + 1 keeps both offsets valid. The empty value
        // simply deletes the old content.
        data.erase (data.begin() + static_cast<std::ptrdiff_t> (open + 1), data.begin() + static_cast<std::ptrdiff_t> (close));
        data.insert (data.begin() + static_cast<std::ptrdiff_t> (open + 1), value.begin(), value.end());
    }

    // Repeats a whole "Preset", "Channel" or "Value" element several times in place.
    void duplicateElement (Bytes& data)
    {
        const char* const tags[] { "Preset", "Channel", "Value" };
        const std::string tag = tags[below (std::size (tags))];
        // The trailing space requires the tag to have attributes and keeps a longer tag name from
        // matching.
        const std::size_t start = find (data, "<" + tag + " ", below (data.size()));
        if (start == std::string::npos)
            return;
        const std::size_t endTag = find (data, "</" + tag + ">", start);
        if (endTag == std::string::npos)
            return;
        // tag.size() + 3 covers "</", the name and ">": for "Value" that is 8 bytes.
        const std::size_t end = endTag + tag.size() + 3;
        const Bytes element (data.begin() + static_cast<std::ptrdiff_t> (start), data.begin() + static_cast<std::ptrdiff_t> (end));
        // 1 to 8 copies go right after the original, which creates more Preset or Channel elements
        // than the table holds.
        for (std::size_t copies = 1 + below (8); copies > 0; --copies)
            data.insert (data.begin() + static_cast<std::ptrdiff_t> (end), element.begin(), element.end());
    }
};

void expectTableIsWhole (const PresetTestHost& host)
{
    // On failure, an ASSERT only returns from this helper; the calling test keeps looping but is
    // already marked failed.
    ASSERT_GE (host.currentProgram, 0);
    ASSERT_LT (host.currentProgram, PresetTestHost::numPrograms);
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
    {
        const auto& record = host.programs[program];
        ASSERT_TRUE (record.activeChannel == 0 || record.activeChannel == 1);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& path = record.presetPaths[channel];
            ASSERT_TRUE (path.isEmpty() || PresetPaths::isConfined (path)) << path;
            for (float v : record.channels[channel].values)
                ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << v;
        }
    }
    for (float v : host.currentValues)
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << v;
}

Bytes toBytes (const juce::MemoryBlock& block)
{
    // The bytes are copied, so the seed no longer depends on the MemoryBlock.
    const auto* data = static_cast<const unsigned char*> (block.getData());
    return { data, data + block.getSize() };
}

PresetTestHost variedHost()
{
    PresetTestHost host;
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
        for (int channel = 0; channel < 2; ++channel)
        {
            // ampGain rises from 0 for program 0 to exactly 1 for program 23, so the seed covers
            // both ends of 0..1. Each program also gets its own irPath.
            host.programs[program].channels[channel].values[ampGain] = static_cast<float> (program) / 23.0f;
            host.programs[program].channels[channel].irPath = "/ir/" + juce::String (program) + ".wav";
        }
    host.currentProgram = 5;
    return host;
}

// The wrapper's text length follows the mutated text half of the time, so the parser
// sees the mutations rather than a refused header.
Bytes fixLength (Bytes block, bool fix)
{
    // The length counts every byte after the first 9 and is written little-endian at bytes 4..7.
    // For example, a 1000-byte block gets 991 (0x3DF), stored as DF 03 00 00. Blocks of 9 bytes or
    // fewer are left unchanged.
    if (fix && block.size() > 9)
    {
        const auto length = static_cast<std::uint32_t> (block.size() - 9);
        for (int i = 0; i < 4; ++i)
            block[4 + static_cast<std::size_t> (i)] = static_cast<unsigned char> (length >> (8 * i));
    }
    return block;
}

TEST (PresetFuzz, BankStateReader)
{
    juce::MemoryBlock block;
    HostState::getStateInformation (variedHost(), block);
    const Bytes seed = toBytes (block);
    Mutator mutator (seedFor (1));
    int documentsRead = 0;
    for (int run = 0; run < runs (600); ++run)
    {
        // A run where run % 3 is 0 gets byte mutations and a fixed length. The other runs get
        // markup mutations, with the length left unfixed when run % 3 is 1 and fixed when it is 2.
        const Bytes mutated = run % 3 == 0 ? mutator.mutate (seed) : mutator.mutateWithinMarkup (seed);
        const Bytes input = fixLength (mutated, run % 3 != 1);
        // A fresh host for each run means damage from one run cannot carry into the next.
        PresetTestHost host;
        HostState::setStateInformation (host, input.data(), static_cast<int> (input.size()));
        expectTableIsWhole (host);
        // A program selection happens only once a document has been loaded, so this counts the
        // runs that got past the header and the parser.
        documentsRead += host.programSelections > 0 ? 1 : 0;
    }
    // The mutations must reach the reader, not only the markup check.
    EXPECT_GT (documentsRead, runs (600) / 5);
}

TEST (PresetFuzz, ProgramStateReader)
{
    juce::MemoryBlock block;
    HostState::getCurrentProgramStateInformation (variedHost(), block);
    const Bytes seed = toBytes (block);
    Mutator mutator (seedFor (2));
    int documentsRead = 0;
    for (int run = 0; run < runs (1500); ++run)
    {
        const Bytes mutated = run % 3 == 0 ? mutator.mutate (seed) : mutator.mutateWithinMarkup (seed);
        const Bytes input = fixLength (mutated, run % 3 != 1);
        PresetTestHost host;
        // The current program cycles through 0..23, so a program document gets written into every
        // slot.
        host.currentProgram = run % PresetTestHost::numPrograms;
        HostState::setCurrentProgramStateInformation (host, input.data(), static_cast<int> (input.size()));
        expectTableIsWhole (host);
        documentsRead += host.programSelections > 0 ? 1 : 0;
    }
    EXPECT_GT (documentsRead, runs (1500) / 5);
}

TEST (PresetFuzz, PresetFileReader)
{
    TemporaryFolder folder;
    const auto file = folder.get().getChildFile ("fuzz.tsp");
    auto seedHost = variedHost();
    // The seed is the preset-file form, the three-attribute Properties with a single channel
    // block.
    const auto text = PresetXml::createStateXml (seedHost, true)->toString().toStdString();
    const Bytes seed (text.begin(), text.end());
    Mutator mutator (seedFor (3));
    int documentsRead = 0;
    for (int run = 0; run < runs (1500); ++run)
    {
        const Bytes input = run % 3 == 0 ? mutator.mutate (seed) : mutator.mutateWithinMarkup (seed);
        // Each run rewrites the file. The write must succeed, or the reader would load the
        // previous run's contents.
        ASSERT_TRUE (file.replaceWithData (input.data(), input.size()));
        PresetTestHost host;
        const int result = PresetFiles::loadPresetFile (host, file);
        // Only these result codes are accepted. 1 and 4 are counted below as documents that were
        // read.
        ASSERT_TRUE (result == 0 || result == 1 || result == 2 || result == 4 || result == 6) << result;
        // The comparison's result is ignored; the call only has to leave the table whole.
        PresetFiles::presetFileDiffers (host, file);
        expectTableIsWhole (host);
        documentsRead += result == 1 || result == 4 ? 1 : 0;
    }
    EXPECT_GT (documentsRead, runs (1500) / 5);
}

TEST (PresetFuzz, LegacyReaders)
{
    const Bytes record = LegacyRecordBytes().setName ("Tone").setPath ("/ir/a.wav").setValue (ampGain, 0.5f).vector();
    // Byte 6 is set to 1, the same offset at which a record keeps its version low byte. The 24
    // records follow from offset 8 at a stride of 476 bytes, where a record's path field ends (216
    // + 260).
    Bytes bank (LegacyPresets::bankSize, 0);
    bank[6] = 1;
    for (int program = 0; program < 24; ++program)
        std::copy (record.begin(), record.end(), bank.begin() + 8 + 476 * program);

    Mutator mutator (seedFor (4));
    for (int run = 0; run < runs (3000); ++run)
    {
        // One run in three mutates the whole bank; the rest mutate the single record.
        Bytes input = mutator.mutate (run % 3 == 0 ? bank : record);
        // Most runs keep the exact sizes, so the block readers take the mutated bytes.
        if (run % 4 != 0)
            input.resize (run % 3 == 0 ? bank.size() : record.size(), static_cast<unsigned char> (run));
        PresetTestHost host;
        // One run in five reports a big-endian host, which exercises the reversed-byte float
        // reads.
        host.bigEndian = run % 5 == 0;
        // All five readers take the same input on one host in turn. Later readers start from what
        // earlier ones stored, and the single check afterwards covers every one of them.
        LegacyPresets::loadLegacyPresetData (host, input.data(), input.size());
        LegacyPresets::legacyPresetDataDiffers (host, input.data(), input.size());
        LegacyPresets::loadLegacyProgramChunk (host, input.data(), static_cast<int> (input.size()));
        LegacyPresets::loadLegacyBankChunk (host, input.data(), static_cast<int> (input.size()));
        HostState::setStateInformation (host, input.data(), static_cast<int> (input.size()));
        expectTableIsWhole (host);
    }
}

// Hand-made hostile documents the random runs may not reach.
TEST (PresetFuzz, PathologicalDocuments)
{
    std::string deep;
    // 100000 nested open elements, never closed.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // The entities expand three levels deep, 10 × 8 × 8 = 640 characters. The parser must refuse
    // the document type declaration whatever the size.
    std::string laughs = "<!DOCTYPE talvenPatch [<!ENTITY a \"xxxxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><talvenPatch><Properties>&c;</Properties></talvenPatch>";
    std::string recursive = "<!DOCTYPE t [<!ENTITY r \"&r;\">]><talvenPatch>&r;</talvenPatch>";
    std::string external = "<!DOCTYPE t SYSTEM \"/etc/passwd\"><talvenPatch>&x;</talvenPatch>";
    // Each text must be refused by the parser itself, and again when wrapped as a bank block with
    // a "VC2!" header and the text's length.
    for (const auto& text : { deep, laughs, recursive, external })
    {
        EXPECT_EQ (BoundedInput::parseXml (text.data(), text.size(), BoundedInput::presetFileLimit), nullptr);
        juce::MemoryBlock block;
        block.append ("VC2!", 4);
        const auto length = static_cast<std::uint32_t> (text.size());
        block.append (&length, 4); // little-endian on this platform
        block.append (text.data(), text.size());
        PresetTestHost host;
        HostState::setStateInformation (host, block.getData(), static_cast<int> (block.getSize()));
        // Zero selections means the wrapped document never reached the bank reader.
        EXPECT_EQ (host.programSelections, 0);
    }
    // Markup-like text inside comments and CDATA, and references in values, still parse;
    // so does nesting up to the limit, and one level more does not.
    const std::string fine = "<?xml version=\"1.0\"?><!-- c --><talvenPatch><!-- <a><?pi?> --><Properties a=\"&lt;b&gt;\">"
                             "<![CDATA[<c><?d?>]]>x &amp; &#233; &#x1F600;<x><y/></x></Properties></talvenPatch>";
    EXPECT_NE (BoundedInput::parseXml (fine.data(), fine.size(), BoundedInput::presetFileLimit), nullptr);
    // Builds depth open tags followed by as many closing tags. maxElementDepth must parse, and one
    // level more must be refused.
    const auto nest = [] (int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    const auto limit = nest (BoundedInput::maxElementDepth);
    const auto beyond = nest (BoundedInput::maxElementDepth + 1);
    EXPECT_NE (BoundedInput::parseXml (limit.data(), limit.size(), BoundedInput::presetFileLimit), nullptr);
    EXPECT_EQ (BoundedInput::parseXml (beyond.data(), beyond.size(), BoundedInput::presetFileLimit), nullptr);

    // Text of the parser's own blind spots: a processing instruction inside an element's
    // text, a numeric reference beyond Unicode, unmatched end tags, trailing content.
    for (const std::string bad : { "<a>x<?pi?>y</a>", "<a>&#99999999999;</a>", "<a>&#x110000;</a>", "<a></b>",
                                   "<a/><b/>", "<a x=\"1\"y=\"2\"/>", "<a x=1/>", "<a>&e;</a>", "<a>&amp</a>" })
        EXPECT_EQ (BoundedInput::parseXml (bad.data(), bad.size(), BoundedInput::presetFileLimit), nullptr) << bad;
}
} // namespace
