// The editor's 50 ms refresh: the meters on every tick, the widgets when the processor
// raised one of its change flags, the preset name's re-read after a load, the impulse
// response's name after each load, and the word of one that could not be loaded.

#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"

#include "editor/controls/TalvenImage.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

namespace
{
using W = EditorWidget;

bool take (std::atomic<bool>& flag) noexcept
{
    return flag.exchange (false);
}
} // namespace

void HollowmereSaltmeranAudioProcessorEditor::timerCallback()
{
    widgetAs<TalvenImage> (W::inputMeter).setFrameFromValue (processor.inputLevel.load());
    widgetAs<TalvenImage> (W::outputClipLed).setFrameFromValue (processor.clipLed.load());

    const auto taken = takeFlags();
    if (taken.any())
        refreshWidgets (taken);
    followImpulseResponseLoads();
    refreshPresetName();
    showImpulseResponseFailure();
}

bool HollowmereSaltmeranAudioProcessorEditor::showLoadedImpulseResponse (const juce::String& path)
{
    // The count is read before the outcome: a load that lands meanwhile is shown on the
    // next tick. An outcome of another path is one the processor has yet to replace with
    // the load of this one.
    shownIrLoads = processor.getImpulseResponseLoadCount();
    const auto outcome = processor.getImpulseResponseOutcome();
    if (outcome.path != path)
        return false;
    irMenu().setIrFile (path, outcome.problem == ImpulseResponseFile::Problem::none);
    return true;
}

void HollowmereSaltmeranAudioProcessorEditor::showImpulseResponse()
{
    const auto path = processor.getIrPath();
    if (! showLoadedImpulseResponse (path))
        irMenu().setIrFile (path);
}

void HollowmereSaltmeranAudioProcessorEditor::followImpulseResponseLoads()
{
    // An atomic read on most ticks; the menu's folder is listed again only after a load.
    if (shownIrLoads != processor.getImpulseResponseLoadCount())
        showLoadedImpulseResponse (processor.getIrPath());
}

void HollowmereSaltmeranAudioProcessorEditor::showImpulseResponseFailure()
{
    // One message at a time: a failure waits while the alert tells of something else.
    if (alert_->isVisible())
        return;
    if (const auto failure = processor.takeImpulseResponseFailure())
    {
        alert_->setMessage (ImpulseResponseFile::describe (failure->path, failure->problem));
        alert_->show (TalvenAlertComponent::okOnly, TalvenAlertComponent::warningIcon);
    }
}

HollowmereSaltmeranAudioProcessorEditor::TakenFlags HollowmereSaltmeranAudioProcessorEditor::takeFlags()
{
    // Every flag is taken before any value is read: the processor stores a value before
    // it raises the flags, so a change that lands after this point raises them again and
    // is shown on the next tick. A structural flag taken without `parametersChanged`
    // (raised just after this tick took it) still refreshes, rather than waiting for
    // some later change.
    TakenFlags taken;
    taken.parameters = take (processor.parametersChanged);
    taken.presetLoaded = take (processor.presetJustLoaded);
    taken.channel = take (processor.channelChanged);
    taken.cabinet1 = take (processor.cabinet1Changed);
    taken.cabinet2 = take (processor.cabinet2Changed);
    taken.cabinetMode = take (processor.cabinetModeChanged);
    taken.mic1 = take (processor.mic1Changed);
    taken.mic2 = take (processor.mic2Changed);
    taken.irPath = take (processor.irPathChanged);
    return taken;
}

void HollowmereSaltmeranAudioProcessorEditor::refreshWidgets (const TakenFlags& taken)
{
    for (const auto* row = EditorLayout::begin(); row != EditorLayout::end(); ++row)
        if (row->parameter != noParameter)
            showParameterValue (*row);

    const bool panelVisible = processor.cabinetPanelVisible.load();
    widgetAs<juce::Button> (W::cabsetButton).setToggleState (panelVisible, juce::dontSendNotification);

    // The speed knob's pop-up shows note values, which mean something only in sync.
    const bool synced = widgetAs<juce::Button> (W::fxSyncButton).getToggleState();
    widgetAs<juce::Slider> (W::fxSpeedKnob).setPopupDisplayEnabled (synced, false, this);

    if (taken.cabinetMode)
        updateCabinetModeWidgets (parameterValue (cabIrType));
    if (taken.cabinet1)
        widget (W::micSlider1).setVisible (parameterValue (cabOn1) > 0.0f);
    if (taken.cabinet2)
        widget (W::micSlider2).setVisible (parameterValue (cabOn2) > 0.0f);
    if (taken.mic1)
        setMicPadImage (widgetAs<ComboBoxCustom> (W::micMenu1).getSelectedId(),
                        widgetAs<juce::Button> (W::micAngleButton1).getToggleState(), true);
    if (taken.mic2)
        setMicPadImage (widgetAs<ComboBoxCustom> (W::micMenu2).getSelectedId(),
                        widgetAs<juce::Button> (W::micAngleButton2).getToggleState(), false);

    if (taken.channel)
    {
        const bool channelB = processor.getActiveChannel() != 0;
        widgetAs<juce::Button> (W::presetABButton).setToggleState (channelB, juce::dontSendNotification);
        showCopyFace (channelB);
    }

    if (taken.irPath)
    {
        if (! skipIrPathUpdate)
            showImpulseResponse();
        skipIrPathUpdate = false;
    }

    if (taken.presetLoaded)
    {
        presetNameRefreshPending = true;
        presetNameRefreshCount = 0;
    }
    else
    {
        presetMenu().markModified();
    }

    widget (W::cabContainer).setVisible (panelVisible);
}

void HollowmereSaltmeranAudioProcessorEditor::refreshPresetName()
{
    if (! presetNameRefreshPending)
        return;
    if (presetNameRefreshCount >= presetNameRefreshTicks)
    {
        presetNameRefreshPending = false;
        return;
    }

    // The first re-read looks the file up in the preset folders; the later ones only
    // put the plain name back while the path is the same, without scanning again.
    auto& menu = presetMenu();
    const auto path = processor.getPresetPath();
    if (presetNameRefreshCount > 0 && presetNameFound && path == menu.getCurrentFile())
    {
        menu.selectIndex (menu.getCurrentIndex());
        menu.setModified (false);
    }
    else
    {
        menu.setCurrentFile (path);
        presetNameFound = ! menu.isModified();
    }
    menu.checkModified (&processor);
    ++presetNameRefreshCount;
}
