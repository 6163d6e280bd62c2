#pragma once

// The JACK library prints its own errors and notes on standard error, for instance on
// every look for JACK devices while no JACK server runs. The program logs nothing, so
// they are sent nowhere. Nothing happens when the library is not installed.
namespace JackLibraryMessages
{
void silence();
} // namespace JackLibraryMessages
