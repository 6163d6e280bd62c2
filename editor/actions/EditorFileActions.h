#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class HollowmereSaltmeranAudioProcessor;
class TalvenSaltmeranPresetMenu;
class TalvenIrMenu;
class TalvenOptionMenuTree;
class TalvenSaltmeranPresetBrowser;
class TalvenSaltmeranOverwriteComponent;
class TalvenSaltmeranIrBrowser;
class TalvenAlertComponent;

// The editor's file-level actions: loading and stepping presets, loading, stepping and
// unloading impulse responses, and the file menu (save, save as, user manual, website).
// The editor owns one and forwards its menu picks and button clicks to it; everything
// runs on the message thread and never blocks (the file menu pops up asynchronously and
// comes back through handleFileMenuResult).
//
// A preset that does not load (unreadable, not a preset, another product's) and an
// impulse response that is refused (path too long, not a WAV file) change nothing: the
// channel keeps its preset path and its impulse response, the menu goes back to the file
// in use and the user is told in the alert.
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

    // The file menu's items.
    enum FileMenuItem
    {
        savePresetItem = 1,
        savePresetAsItem = 2,
        userManualItem = 3,
        websiteItem = 4
    };

    // The program documents and web pages are handed to, as one argument: it opens them
    // with the user's viewer or browser for their type (the file is not run as a program).
    static constexpr const char* opener = "xdg-open";

    static constexpr const char* irPathTooLongMessage = "The Impulse Response file path is too long, it cannot be loaded.";
    static constexpr const char* irUnrecognisedMessage = "Unrecognised *.wav format. Please use another file.";

    EditorFileActions (HollowmereSaltmeranAudioProcessor& processor, Widgets widgets);
    virtual ~EditorFileActions();

    // Replaces the launcher (the default is systemLauncher).
    void setLauncher (Launcher newLauncher);
    // The launcher that starts programs on this system, detached (DetachedProgram).
    static Launcher systemLauncher();

    // Where the user manual is looked for (the user's Documents folder unless set; tests
    // use a temporary folder).
    void setDocumentsFolder (const juce::File& folder);
    juce::File getUserManualFile() const;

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
    // The file menu as showFileMenu pops it up.
    static juce::PopupMenu createFileMenu();

    // Makes sure the processor's presets folder exists (no message when it cannot be made).
    void createPresetFolder();

    // The maker's home page, and the download page the newer-version message names.
    static const char* websiteAddress();
    static const char* downloadAddress();

    // The user manual below a Documents folder.
    static juce::File userManualFileIn (const juce::File& documentsFolder);

    // True for the preset-loading results that applied the preset (loaded, loaded but
    // made by a newer version, older binary preset loaded).
    static bool presetWasLoaded (int loadResult) noexcept;

    // The texts the alert shows.
    static juce::String newerVersionMessage (const juce::String& presetPath);
    static juce::String presetNotLoadedMessage (const juce::String& presetPath, int loadResult);
    static juce::String userManualMissingMessage (const juce::File& manual);
    // `what` ("The user manual") could not be handed to the opener.
    static juce::String openerFailedMessage (const juce::String& what);

protected:
    // Shows the file menu at `target` without waiting; `onResult` receives the chosen id
    // (0 when dismissed) and may be called after this object has gone. Tests replace it
    // so that no menu window opens.
    virtual void launchFileMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult);

private:
    // What the preset menu showed before a choice: the channel's preset path and whether
    // the name carried the modified mark.
    struct ShownPreset
    {
        juce::String path;
        bool modified = false;
    };

    // Where a step ended on a refused file: the next step in either direction goes on
    // from there, so a file that cannot be loaded does not block stepping past it.
    struct StepAnchor
    {
        juce::String refusedPath; // full path of the refused entry
        juce::String shownPath;   // full path the menu was put back to
    };

    // How the file being checked was reached.
    enum class Origin
    {
        picked,  // a choice in the menu, which sets the menu's text after its listeners
        stepped  // the previous / next buttons
    };

    ShownPreset shownPreset() const;
    static void showPreset (TalvenSaltmeranPresetMenu& menu, const ShownPreset& preset);
    // Loads the menu's current file; on success it becomes the channel's preset path,
    // otherwise the menu goes back to `before` and the user is told.
    bool loadMenuPreset (const ShownPreset& before, Origin origin);
    void raisePresetLoadedFlags (bool allGroups);

    // Checks an impulse-response file and hands it to the processor, or refuses it.
    bool checkImpulseResponse (const juce::String& path, Origin origin);
    void showIrInUse (Origin origin);

    static void resumeAfterRefusal (TalvenOptionMenuTree& menu, StepAnchor& anchor);
    static void rememberRefusal (const TalvenOptionMenuTree& menu, StepAnchor& anchor, const juce::String& refusedPath);

    void openSaveDialog();
    void openUserManual();
    // Starts the program; when it cannot be started the user is told that `what` could
    // not be opened.
    void launch (const juce::String& program, const juce::String& argument, const juce::String& what);
    void tellUser (const juce::String& message, int icon);

    HollowmereSaltmeranAudioProcessor& processor;
    Widgets widgets;
    Launcher launcher;
    juce::File documentsFolder;
    StepAnchor presetAnchor;
    StepAnchor irAnchor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EditorFileActions)
    JUCE_DECLARE_NON_COPYABLE (EditorFileActions)
};
