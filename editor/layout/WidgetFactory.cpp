/*
 * Turns widget rows into components in three steps that the editor calls in order. create makes an
 * empty component of the row's class under the row's name. dress gives it its picture or, for a
 * combo box, its items. showValue sets it to a parameter value. The static_casts in dress and
 * showValue rely on the widget having been made by create from the same row, so that its real
 * class matches row.kind.
 */
#include "editor/layout/WidgetFactory.h"

#include "editor/controls/FilmStrip.h"
#include "editor/controls/Talven2StateButton.h"
#include "editor/controls/Talven2StateKickButton.h"
#include "editor/controls/TalvenFxSpeedKnob.h"
#include "editor/controls/TalvenHorizontalSlider.h"
#include "editor/controls/TalvenImage.h"
#include "editor/controls/TalvenKnob.h"
#include "editor/controls/TalvenMicSlider.h"
#include "editor/controls/TalvenVerticalSwitch.h"
#include "editor/menus/ComboBoxCustom.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/BuiltInPictures.h"

namespace WidgetFactory
{
namespace
{
void dressComboBox (ComboBoxCustom& box, ComboItems items)
{
    const auto* texts = EditorLayout::itemTexts (items);
    for (int i = 0; i < EditorLayout::itemCount (items); ++i)
        box.addItem (texts[i], i + 1);
    // With an empty nothing-selected text, a box with no chosen item shows no text at all.
    box.setTextWhenNothingSelected ({});
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centred);
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}
} // namespace

std::unique_ptr<juce::Component> create (const WidgetRow& row)
{
    const juce::String name (row.name);
    switch (row.kind)
    {
        case WidgetClass::imageComponent: return std::make_unique<juce::ImageComponent> (name);
        case WidgetClass::comboBox: return std::make_unique<ComboBoxCustom> (name);
        case WidgetClass::knob: return std::make_unique<TalvenKnob> (name);
        case WidgetClass::fxSpeedKnob: return std::make_unique<TalvenFxSpeedKnob> (name);
        case WidgetClass::verticalSwitch: return std::make_unique<TalvenVerticalSwitch> (name);
        case WidgetClass::toggleButton: return std::make_unique<Talven2StateButton> (name);
        case WidgetClass::kickButton: return std::make_unique<Talven2StateKickButton> (name);
        case WidgetClass::horizontalSlider: return std::make_unique<TalvenHorizontalSlider> (name);
        case WidgetClass::meter: return std::make_unique<TalvenImage> (name);
        case WidgetClass::presetMenu: return std::make_unique<TalvenSaltmeranPresetMenu> (name);
        case WidgetClass::irMenu: return std::make_unique<TalvenIrMenu> (name);
        case WidgetClass::micPad: return std::make_unique<TalvenMicSlider> (name);
    }
    // Reached only for a kind value outside the enum; every listed kind returns above.
    return nullptr;
}

juce::Image picture (const WidgetRow& row)
{
    if (row.picture == noPicture)
        return {};
    // Cached rows share one image through the cache; the others are decoded on each call.
    return row.cachedPicture ? BuiltInPictures::cached (row.picture) : BuiltInPictures::decode (row.picture);
}

void dress (juce::Component& widget, const WidgetRow& row)
{
    if (row.kind == WidgetClass::comboBox)
    {
        // A combo box's row has no picture, so its items are its whole dressing.
        dressComboBox (static_cast<ComboBoxCustom&> (widget), row.items);
        return;
    }
    if (row.picture == noPicture)
        return;

    const auto image = picture (row);
    // The frame count of the picture, passed to the kinds that step through frames; buttons and
    // sliders take the image alone.
    const int frames = pictureInfo (row.picture).frames;
    switch (row.kind)
    {
        case WidgetClass::imageComponent:
            static_cast<juce::ImageComponent&> (widget).setImage (image, juce::RectanglePlacement::centred);
            break;
        case WidgetClass::knob:
        // The effect speed knob is dressed through TalvenKnob's setImage, the same as the plain
        // knob.
        case WidgetClass::fxSpeedKnob: static_cast<TalvenKnob&> (widget).setImage (image, frames); break;
        case WidgetClass::verticalSwitch: static_cast<TalvenVerticalSwitch&> (widget).setImage (image, frames); break;
        case WidgetClass::toggleButton: static_cast<Talven2StateButton&> (widget).setImage (image); break;
        case WidgetClass::kickButton: static_cast<Talven2StateKickButton&> (widget).setImage (image); break;
        case WidgetClass::horizontalSlider: static_cast<TalvenHorizontalSlider&> (widget).setImage (image); break;
        case WidgetClass::meter: static_cast<TalvenImage&> (widget).setImage (image, frames); break;
        case WidgetClass::comboBox:
        case WidgetClass::presetMenu:
        case WidgetClass::irMenu:
        case WidgetClass::micPad: break;
    }
}

int itemIndexFor (float v, int items) noexcept
{
    // Returns -1 when the box has no items, an index that no item has.
    return items > 0 ? ParameterTable::decodeChoice (ControlValue::unit (v), items) : -1;
}

void showValue (juce::Component& widget, const WidgetRow& row, float v)
{
    // Rows with no parameter leave here. The microphone pads, which do have one, still reach the
    // switch and are left unchanged.
    if (row.parameter == noParameter)
        return;
    switch (row.kind)
    {
        case WidgetClass::toggleButton:
            // Any nonzero value turns the toggle on, for example 0.5 as well as 1.
            static_cast<juce::Button&> (widget).setToggleState (v != 0.0f, juce::dontSendNotification);
            break;
        case WidgetClass::comboBox:
        {
            auto& box = static_cast<ComboBoxCustom&> (widget);
            box.setSelectedItemIndex (itemIndexFor (v, box.getNumItems()), juce::dontSendNotification);
            break;
        }
        case WidgetClass::knob:
        case WidgetClass::fxSpeedKnob:
        case WidgetClass::verticalSwitch:
        case WidgetClass::horizontalSlider:
            // Knobs, switches and sliders take v as it is, with no scaling here. No notification
            // is sent, so refreshing a widget calls none of its listeners.
            static_cast<juce::Slider&> (widget).setValue (v, juce::dontSendNotification);
            break;
        case WidgetClass::imageComponent:
        case WidgetClass::kickButton:
        case WidgetClass::meter:
        case WidgetClass::presetMenu:
        case WidgetClass::irMenu:
        case WidgetClass::micPad: break;
    }
}
} // namespace WidgetFactory
