#pragma once

#include <juce_core/juce_core.h>

// Starting a program for the user (a document viewer, a web browser) from inside a host
// or the application, with an argument list and no shell.
namespace DetachedProgram
{
// Starts `program` (a path, or a name looked up in PATH) with `arguments`, each one
// handed over whole, and returns at once. The program runs as the child of a short-lived
// go-between process that is waited for here, so no child of ours is left behind (the
// system adopts the program and collects it when it ends) and nothing has to watch it.
// Its standard input and output go to /dev/null; no other descriptor of ours reaches it.
// False when the program cannot be found or run.
bool start (const juce::String& program, const juce::StringArray& arguments);

// The ways in which the started program is kept from our descriptors, fastest first:
// close_range, the process's own list of its descriptors in /proc, every descriptor
// number up to the limit. start takes the first the system allows.
enum class Sweep
{
    closeRange,
    processListing,
    everyNumber
};

// As start, but beginning with the way `first`: tests take the ways that systems refusing
// the earlier ones take.
bool startSweepingFrom (Sweep first, const juce::String& program, const juce::StringArray& arguments);
} // namespace DetachedProgram
