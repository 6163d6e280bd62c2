#pragma once

#include "processor/ParameterTable.h"

#include <array>

namespace juce
{
class AudioProcessor;
}

// The editor's change gestures on the host's parameters. A host records automation in
// its touch and latch modes only between the begin and the end of a gesture, so every
// change the user makes is bracketed: a drag from mouse-down to mouse-up, a click, a
// picked menu item or a reset each as one gesture. Gestures on one parameter may nest
// (a double-click inside the drag that its first click began); the host sees one begin
// when the first opens and one end when the last closes, and an end without its begin
// is ignored. Closing ends whatever is still open, so no gesture outlives the editor.
// Message thread only.
class ParameterGestures
{
public:
    explicit ParameterGestures (juce::AudioProcessor& processor) noexcept;
    ~ParameterGestures();

    ParameterGestures (const ParameterGestures&) = delete;
    ParameterGestures& operator= (const ParameterGestures&) = delete;

    void begin (int parameter);
    void end (int parameter);

    // One whole gesture around `change`, which sends the parameter's new value.
    template <typename Change>
    void around (int parameter, Change&& change)
    {
        begin (parameter);
        change();
        end (parameter);
    }

    bool isOpen (int parameter) const noexcept;

    // Ends every open gesture; later begins and ends do nothing.
    void close();

private:
    juce::AudioProcessor& processor;
    std::array<int, ParameterTable::count> depth {};
    bool closed = false;
};
