#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

// Where the application keeps its settings and how a file is judged before the
// framework's properties file reads it.
namespace SettingsFile
{
// The largest settings file read: about five times what a whole bank of programs with
// long preset and impulse-response paths takes.
constexpr std::size_t sizeLimit = std::size_t { 1 } << 20;

// The most entity and character references ("&amp;", "&#60;") a settings file may hold.
// The framework's XML reader copies the whole text read so far for each one, so their
// number times the file's size bounds its work; the program's own files hold hardly any.
constexpr int maxReferences = 1024;

// Settings for `applicationName`, kept as XML and written 3000 ms after a change, in
// ~/.config/Talven/<applicationName>.settings.
juce::PropertiesFile::Options makeOptions (const juce::String& applicationName);

// True when the framework may read `file`: it does not exist, or it is a regular file
// of at most sizeLimit bytes and maxReferences references holding one plainly
// well-formed "PROPERTIES" document, in which every value that looks like markup is a
// plainly well-formed document as well.
bool isSafeToRead (const juce::File& file);

// What a saved device choice ("audioDeviceState") may hold, bounded by what real
// devices have: the framework reads some fields at a cost that grows with the square of
// their length (a channel mask of a million digits stalls the start for seconds).
namespace DeviceState
{
constexpr int maxNameLength = 512;      // device, device type and MIDI device names
constexpr int maxChannels = 1024;       // digits of a channel mask ("0" and "1")
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 10000000.0;
constexpr int maxBufferSize = 65536;
constexpr int maxMidiInputs = 256;
} // namespace DeviceState

// The saved device choice with every field the framework reads checked against the
// bounds above: a field out of bounds is dropped (the framework then uses its default
// for it), and so is anything the framework does not read. Null for a document that is
// no device choice (another root element).
std::unique_ptr<juce::XmlElement> boundDeviceState (const juce::XmlElement& state);

// Where an unusable settings file is moved to: beside it, with ".unusable" appended.
juce::File setAsideLocation (const juce::File& file);

// Makes both files that a settings object with `options` reads (the user's and the
// all-users fallback) safe to read: an unusable one is moved aside, replacing an older
// one set aside there. False when one stays unusable; then the settings must not be
// opened.
bool prepareForReading (const juce::PropertiesFile::Options& options);
} // namespace SettingsFile
