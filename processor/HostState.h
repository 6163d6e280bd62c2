#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class PresetHost;

// The host's state blocks: the bank and the current program as "talvenPatch" documents
// in the framework's binary wrapper; older binary blocks are still accepted.
namespace HostState
{
void getStateInformation (const PresetHost& host, juce::MemoryBlock& destination);
void getCurrentProgramStateInformation (const PresetHost& host, juce::MemoryBlock& destination);
void setStateInformation (PresetHost& host, const void* data, int sizeInBytes);
void setCurrentProgramStateInformation (PresetHost& host, const void* data, int sizeInBytes);

// The document inside a wrapper block (magic "VC2!", length, UTF-8 text); null when the
// block is not one or its text is not a bounded, well-formed document.
std::unique_ptr<juce::XmlElement> readWrappedXml (const void* data, int sizeInBytes);

// True while the calling thread restores a state block. The host already knows the
// values it hands back, so whatever such a restore sets is not reported to it as a
// change (a host would take each report for an edit of its own session). Lock-free and
// allocation-free: it may be asked on the audio thread.
bool isRestoringOnThisThread() noexcept;

// How many threads can be marked as restoring at once. A restore on a further thread
// waits, asleep, until one of them ends, so that none goes unmarked.
constexpr int restoringThreadsAtOnce = 16;

// How many restores wait now for a mark. Lets a test tell a restore that waits from
// one that has not yet begun.
int restoresWaitingForAMark();
} // namespace HostState
