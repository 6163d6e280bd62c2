#pragma once

// The processes of the system as /proc shows them, for tests that look for a program
// they started, or wait for it to end.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace RunningProcesses
{
struct Process
{
    int pid = 0;
    int parent = 0;
    juce::String name;
};

// Every process of the system, read from /proc.
inline std::vector<Process> processes()
{
    std::vector<Process> found;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state parent ..."
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
        if (stat.isEmpty() || afterName.isEmpty())
            continue;
        juce::StringArray fields;
        fields.addTokens (afterName, " ", "");
        found.push_back ({ entry.getFile().getFileName().getIntValue(), fields[1].getIntValue(),
                           stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false) });
    }
    return found;
}

// The process whose command line is exactly `words`; 0 when there is none. The first
// word is the program's name as the kernel keeps it (at most 15 characters, no folder).
inline int processRunning (const std::vector<std::string>& words)
{
    for (const auto& p : processes())
    {
        if (p.name != juce::String (words.front()))
            continue;
        juce::MemoryBlock commandLine;
        juce::File ("/proc/" + juce::String (p.pid) + "/cmdline").loadFileAsData (commandLine);
        std::vector<std::string> parts;
        const auto* bytes = static_cast<const char*> (commandLine.getData());
        for (size_t start = 0; start < commandLine.getSize();)
        {
            parts.emplace_back (bytes + start);
            start += parts.back().size() + 1;
        }
        if (parts == words)
            return p.pid;
    }
    return 0;
}
} // namespace RunningProcesses
