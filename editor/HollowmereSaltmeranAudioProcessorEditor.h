#pragma once

#include "editor/ParameterGestures.h"
#include "editor/HostKeyboard.h"
#include "editor/X11QueuedEvents.h"
#include "editor/layout/EditorLookAndFeel.h"
#include "editor/layout/EditorWidgets.h"
#include "editor/menus/ComboBoxCustom.h"
#include "processor/MicPadImages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class HollowmereSaltmeranAudioProcessor;
class EditorFileActions;
class TalvenSplashScreen;
class TalvenSaltmeranPresetBrowser;
class TalvenSaltmeranOverwriteComponent;
class TalvenSaltmeranIrBrowser;
class TalvenAlertComponent;
class TalvenSaltmeranPresetMenu;
class TalvenIrMenu;

// The processor's whole user interface: a fixed 650 x 500 panel of picture widgets that
// mirror the 45 parameters, the preset and impulse-response menus, the meters and the
// dialogs. It is built from the widget table (editor/layout/EditorWidgets.h), sends
// every gesture to the processor's parameters, and follows the processor on a 50 ms
// timer: the meters on every tick, the widgets whenever the processor raises one of
// its change flags. Message thread only.
class HollowmereSaltmeranAudioProcessorEditor : public juce::AudioProcessorEditor,
                                                public juce::Button::Listener,
                                                public juce::Slider::Listener,
                                                public juce::Label::Listener,
                                                public ComboBoxCustom::Listener,
                                                public juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 50;
    static constexpr int tooltipDelayMs = 700;
    // The preset name is re-read on this many ticks after a load or channel switch.
    static constexpr int presetNameRefreshTicks = 3;
    static constexpr const char* versionText = "1.1.3 (64bit)";

    explicit HollowmereSaltmeranAudioProcessorEditor (HollowmereSaltmeranAudioProcessor& processor);
    ~HollowmereSaltmeranAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (ComboBoxCustom* box) override;
    void timerCallback() override;

    // Mono (value <= 0) shows the balance row, stereo the two volume/pan rows.
    void updateCabinetModeWidgets (float cabIrTypeValue);
    // Each pad shows while its cabinet is on; then the cabinet mode rows.
    void updateCabinetWidgets();
    // Gives a pad the strip, bounds and knob size of microphone 1..4 (others: nothing).
    void setMicPadImage (int micType, bool angled, bool firstPad);

    // The file actions (presets, impulse responses, the file menu).
    void handleFileMenuResult (int itemId, HollowmereSaltmeranAudioProcessor& processor);
    void createPresetFolder();
    void showIrBrowser();

    // The widgets by id, and the dialogs.
    juce::Component& widget (EditorWidget id) const noexcept { return *widgets[static_cast<std::size_t> (id)]; }
    template <typename WidgetType>
    WidgetType& widgetAs (EditorWidget id) const noexcept
    {
        return static_cast<WidgetType&> (widget (id));
    }
    TalvenSplashScreen& aboutBox() const noexcept { return *aboutContainer_; }
    TalvenSaltmeranPresetBrowser& savePresetBrowser() const noexcept { return *savePresetBrowser_; }
    TalvenSaltmeranOverwriteComponent& overwritePresetComponent() const noexcept { return *overwritePresetComponent_; }
    TalvenSaltmeranIrBrowser& irBrowser() const noexcept { return *irBrowser_; }
    TalvenAlertComponent& alert() const noexcept { return *alert_; }

    // Set when the editor or its dialog changed the impulse-response path itself: the
    // next refresh then leaves the menu's text alone.
    bool skipIrPathUpdate = false;
    // The preset-name re-read after a load.
    bool presetNameRefreshPending = false;
    int presetNameRefreshCount = 0;

private:
    // The processor's change flags, each taken (read and cleared at once) before the
    // values it stands for are read, so a change that lands meanwhile raises it again
    // for the next tick instead of being lost.
    struct TakenFlags
    {
        bool parameters = false, presetLoaded = false, channel = false, cabinet1 = false, cabinet2 = false,
             cabinetMode = false, mic1 = false, mic2 = false, irPath = false;
        bool any() const noexcept
        {
            return parameters || presetLoaded || channel || cabinet1 || cabinet2 || cabinetMode || mic1 || mic2
                || irPath;
        }
    };

    void buildWidget (const WidgetRow& row);
    void configureSpecialWidgets();
    void createPads();
    void createOverlays();
    void raiseRefreshFlags();

    // The widget a listener was called for; EditorWidget::count for anything else.
    EditorWidget idOf (const juce::Component* component) const noexcept;
    // The row of a widget of the editor that mirrors a parameter; null for anything else.
    const WidgetRow* parameterRowOf (const juce::Component* component) const noexcept;

    // A parameter's value as the widgets show it: within 0..1, NaN as 0.
    float parameterValue (int index) const;
    // The processor's setter followed by the host notification.
    void sendParameter (int index, float value);
    // The same as one whole change gesture (a click, a picked item, a step).
    void sendParameterGesture (int index, float value);
    // The parameters a slider drags: the pads move two.
    void forEachDraggedParameter (juce::Slider* slider, void (ParameterGestures::*action) (int));
    void showParameterValue (const WidgetRow& row);

    void stepMenu (EditorWidget menu, int step);
    void switchChannel (bool channelB);
    void copyChannel();
    void showAboutBox();
    void showCopyFace (bool channelB);

    TakenFlags takeFlags();
    void refreshWidgets (const TakenFlags& taken);
    void refreshPresetName();
    // Tells of a stored impulse response that could not be loaded (once, in the alert).
    void showImpulseResponseFailure();
    // Shows the active channel's impulse response in its menu, white while the processor
    // has it in use and grey while it has not (before the processor has loaded the path,
    // as the menu finds its file).
    void showImpulseResponse();
    // Shows `path` so when the processor's latest load was of it; false otherwise.
    bool showLoadedImpulseResponse (const juce::String& path);
    // Shows the response again once the processor has loaded the path the menu shows.
    void followImpulseResponseLoads();

    TalvenSaltmeranPresetMenu& presetMenu() const noexcept;
    TalvenIrMenu& irMenu() const noexcept;

    HollowmereSaltmeranAudioProcessor& processor;
    ParameterGestures gestures;
    EditorLookAndFeel lookAndFeel;
    juce::Image backgroundImage;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    // The pads' strips stay decoded while the pads may show them.
    MicPadImages::Handle micPadStrips;
    std::array<std::unique_ptr<juce::Component>, editorWidgetCount> widgets;
    // The processor's count of impulse-response loads when the response was last shown.
    std::optional<std::uint32_t> shownIrLoads;
    std::unique_ptr<TalvenSplashScreen> aboutContainer_;
    std::unique_ptr<TalvenSaltmeranPresetBrowser> savePresetBrowser_;
    std::unique_ptr<TalvenSaltmeranOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<TalvenSaltmeranIrBrowser> irBrowser_;
    std::unique_ptr<TalvenAlertComponent> alert_;
    std::unique_ptr<EditorFileActions> actions;
    // Events already read from the display are handled a frame later at the latest.
    X11QueuedEvents queuedEvents;
    // In a host, the keyboard is the host's but while the user types into a text box.
    HostKeyboard hostKeyboard { *this };
    bool presetNameFound = false; // the last re-read found the preset file in the menu

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HollowmereSaltmeranAudioProcessorEditor)
};
