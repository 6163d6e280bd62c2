#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class HollowmereSaltmeranAudioProcessor;
class TalvenSaltmeranPresetMenu;
class TalvenIrMenu;
class TalvenSaltmeranPresetBrowser;
class TalvenSaltmeranOverwriteComponent;
class TalvenSaltmeranIrBrowser;
class TalvenAlertComponent;

// The editor's file-level actions: loading and stepping presets, loading, stepping and
// unloading impulse responses, and the file menu (save, save as, user manual, website).
// The editor owns one and forwards its menu picks and button clicks to it; everything
// runs on the message thread and never blocks (the file menu pops up asynchronously and
// comes back through handleFileMenuResult).
class EditorFileActions
{
public:
    // The editor's widgets these actions drive (all owned by the editor, which outlives
    // this object).
    struct Widgets
    {
        TalvenSaltmeranPresetMenu& presetMenu;
        TalvenIrMenu& irMenu;
        TalvenSaltmeranPresetBrowser& savePresetBrowser;
        TalvenSaltmeranOverwriteComponent& overwritePresetComponent;
        TalvenSaltmeranIrBrowser& irBrowser;
        TalvenAlertComponent& alert;
        bool& skipIrPathUpdate;
    };

    // Starts a program with its arguments (no shell); true when it could be started.
    // Opening documents and web pages goes through it so tests can watch instead.
    using Launcher = std::function<bool (const juce::String& program, const juce::StringArray& arguments)>;

    EditorFileActions (HollowmereSaltmeranAudioProcessor& processor, Widgets widgets);

    void setLauncher (Launcher newLauncher);

    void presetPicked();             // the preset menu's entry was picked
    void stepPreset (bool next);     // previous / next preset buttons
    void irPicked();                 // the impulse-response menu's entry was picked
    void stepIr (bool next);         // previous / next impulse-response buttons
    void unloadIr();                 // the unload button
    void showIrBrowser();            // the load button

    // Pops the file menu up at `target` (asynchronously); the choice reaches
    // handleFileMenuResult.
    void showFileMenu (juce::Component& target);
    void handleFileMenuResult (int itemId);

    void createPresetFolder();

    static juce::File presetsFolder();
    static juce::File userManualFile();
    static const char* websiteAddress();
    static const char* downloadAddress();

private:
    HollowmereSaltmeranAudioProcessor& processor;
    Widgets widgets;
    Launcher launcher;
};
