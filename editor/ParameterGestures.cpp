/*
 * Counts the open gestures of each parameter in `depth` and passes only the outermost begin and
 * end to the processor, so nested gestures reach the host as one. begin and end skip indices the
 * parameter table rejects, and do nothing once close has run; the destructor calls close.
 */
#include "editor/ParameterGestures.h"

#include <juce_audio_processors/juce_audio_processors.h>

ParameterGestures::ParameterGestures (juce::AudioProcessor& owner) noexcept : processor (owner)
{
}

ParameterGestures::~ParameterGestures()
{
    close();
}

void ParameterGestures::begin (int parameter)
{
    if (closed || ! ParameterTable::isValidIndex (parameter))
        return;
    // The old count is compared, so only the step from 0 to 1 begins the host's gesture. Two
    // nested begins make the count 2 but send one begin.
    if (depth[static_cast<std::size_t> (parameter)]++ == 0)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor.beginParameterChangeGesture (parameter);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
}

void ParameterGestures::end (int parameter)
{
    if (closed || ! ParameterTable::isValidIndex (parameter))
        return;
    auto& open = depth[static_cast<std::size_t> (parameter)];
    // An end without a begin is dropped here, so the count never goes below zero.
    if (open == 0)
        return;
    if (--open == 0)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor.endParameterChangeGesture (parameter);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
}

bool ParameterGestures::isOpen (int parameter) const noexcept
{
    return ParameterTable::isValidIndex (parameter) && depth[static_cast<std::size_t> (parameter)] > 0;
}

void ParameterGestures::close()
{
    for (int parameter = 0; parameter < ParameterTable::count; ++parameter)
        if (depth[static_cast<std::size_t> (parameter)] > 0)
        {
            // Setting the count to 1 makes end send exactly one host end, however deep the nesting
            // was. closed is set only after the loop because end does nothing once it is set.
            depth[static_cast<std::size_t> (parameter)] = 1;
            end (parameter);
        }
    closed = true;
}
