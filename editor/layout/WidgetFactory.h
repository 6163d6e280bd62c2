#pragma once

// Makes the editor's widgets from their table rows (EditorWidgets.h): the class, the
// name, the picture and the way a parameter value is shown, one switch per question
// so that no widget class is handled in two places.

#include "editor/layout/EditorWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace WidgetFactory
{
// A new widget of the row's class and name (no parent, bounds or picture yet).
std::unique_ptr<juce::Component> create (const WidgetRow& row);

// The row's picture, decoded or from the image cache; a null image for none.
juce::Image picture (const WidgetRow& row);

// Gives the widget the row's picture with the picture's frame count (nothing for rows
// without one); combo boxes get their items and look.
void dress (juce::Component& widget, const WidgetRow& row);

// Shows parameter value v (already within 0..1) without telling any listener: a toggle
// is on for v != 0, a combo box of n items selects item ceil(v x (n - 1)), sliders and
// knobs take v. Pads and widgets without a parameter are left alone.
void showValue (juce::Component& widget, const WidgetRow& row, float v);

// The combo-box item index a value selects.
int itemIndexFor (float v, int items) noexcept;
} // namespace WidgetFactory
