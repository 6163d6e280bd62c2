#include "standalone/StandaloneFilterWindow.h"

namespace
{
// A saved window state as the framework writes it: an optional "fs", x, y, width and
// height, and on Linux optionally "frame" and the frame's four borders; every number
// plainly written and of a plausible size. Anything else is not handed to the
// framework, whose reader would take any text and any number.
bool isPlausibleWindowState (const juce::String& text)
{
    if (text.length() > 200)
        return false;
    auto tokens = juce::StringArray::fromTokens (text, false);
    tokens.removeEmptyStrings();

    const auto isNumber = [] (const juce::String& token)
    {
        const auto digits = token.startsWithChar ('-') ? token.substring (1) : token;
        return digits.length() >= 1 && digits.length() <= 6 && digits.containsOnly ("0123456789");
    };
    const auto areNumbers = [&] (int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            if (i >= tokens.size() || ! isNumber (tokens[i]))
                return false;
        return true;
    };

    const int first = tokens[0] == "fs" ? 1 : 0;
    if (! areNumbers (first, 4))
        return false;
    const int rest = tokens.size() - (first + 4);
    return rest == 0 || (rest == 5 && tokens[first + 4] == "frame" && areNumbers (first + 5, 4));
}
} // namespace

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title,
                                                juce::Colour backgroundColour,
                                                juce::PropertiesFile* settingsToUse,
                                                juce::ApplicationCommandManager& commandManagerToUse,
                                                StandalonePluginHolder::ProcessorFactory factory)
    : juce::DocumentWindow (title, backgroundColour, minimiseButton | closeButton, false),
      settings (settingsToUse),
      commandManager (commandManagerToUse)
{
    // The processor, the device and the restored state exist from here on.
    pluginHolder = std::make_unique<StandalonePluginHolder> (settings, std::move (factory));

    setUsingNativeTitleBar (true);
    setMenuBar (this);
    createEditorComp();
    setResizable (false, false);
    centreWithSize (contentWidth, contentHeight);
    // Placed before the window is mapped: a move right after mapping can be undone by
    // the display's late report of where the window was first mapped.
    restoreSavedPosition();

    setVisible (true);
    addToDesktop(); // with the top-level window's style flags and drop shadow
    fixSize();

    setWantsKeyboardFocus (true);
    if (auto* editor = getContentComponent())
        editor->grabKeyboardFocus();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    fixedSizeHints.reset();
    pluginHolder->clearPlayerProcessor();
    deleteEditorComp();
    pluginHolder.reset();
    setMenuBar (nullptr);
    // Written to disk when the settings are closed, or by their save timer.
    if (settings != nullptr)
        settings->setValue (mainWindowPosKey, getWindowStateAsString());
    setConstrainer (nullptr);
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
}

void StandaloneFilterWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

juce::StringArray StandaloneFilterWindow::getMenuBarNames()
{
    return { "Preference" };
}

juce::PopupMenu StandaloneFilterWindow::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addCommandItem (&commandManager, audioSettingsCommandID);
    return menu;
}

void StandaloneFilterWindow::menuItemSelected (int, int)
{
    // The command manager delivers the menu's one command to perform().
}

juce::ApplicationCommandTarget* StandaloneFilterWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void StandaloneFilterWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (audioSettingsCommandID);
}

void StandaloneFilterWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == audioSettingsCommandID)
        result.setInfo ("Audio Settings", {}, "Preference", 0);
}

bool StandaloneFilterWindow::perform (const InvocationInfo& info)
{
    if (info.commandID != audioSettingsCommandID)
        return false;
    pluginHolder->showAudioSettingsDialog();
    return true;
}

HollowmereSaltmeranAudioProcessor* StandaloneFilterWindow::getAudioProcessor() const noexcept
{
    return pluginHolder->processor.get();
}

void StandaloneFilterWindow::createEditorComp()
{
    // Without an editor the area stays empty at its fixed size.
    if (auto* editor = getAudioProcessor()->createEditorIfNeeded())
        setContentOwned (editor, true);
}

void StandaloneFilterWindow::deleteEditorComp()
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
    {
        getAudioProcessor()->editorBeingDeleted (editor);
        clearContentComponent();
    }
}

void StandaloneFilterWindow::fixSize()
{
    // With the native title bar the window's own area is the menu bar and the editor.
    const int width = contentWidth;
    const int height = contentHeight + getLookAndFeel().getDefaultMenuBarHeight();
    fixedSize.setFixedSize (width, height);
    setConstrainer (&fixedSize);
    setBoundsConstrained (getBounds());
    if (auto* peer = getPeer())
        fixedSizeHints = std::make_unique<FixedWindowSizeHints> (*peer, width, height);
}

void StandaloneFilterWindow::restoreSavedPosition()
{
    if (settings == nullptr)
        return;
    const auto saved = settings->getValue (mainWindowPosKey);
    if (isPlausibleWindowState (saved))
        restoreWindowStateFromString (saved);
}
