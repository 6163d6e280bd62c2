// The plug-in's editor in our own test host (Vst2TestHost.h) on a real X display: the
// host makes a window of its own, asks the plug-in for its editor's size, has the editor
// embedded in that window (effEditOpen), drives the editor's events and timers through
// effEditIdle, and closes it again, several times, while its audio thread processes.
// Every error the X server reports to the process fails the test.
#include "plugin/Vst2EditorHost.h"

#include <chrono>

namespace
{
using namespace testhost;

constexpr int editorWidth = 650, editorHeight = 500;
constexpr int ampGainIndex = 11;
constexpr Area ampGainKnob { 109, 85, 48, 50 }; // in the editor

TEST (PluginEditorHost, OpensIdlesAndClosesTheEditorRepeatedlyWhileAudioRuns)
{
    XErrorLog xErrors;
    {
        HostWindow host;
        ASSERT_TRUE (host.isOpen()) << "no X display (run under Xvfb)";
        hostRecord.tempo = 120.0;
        hostRecord.tempoValid = true;
        LoadedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());
        ASSERT_NE (plugin->flags & effFlagsHasEditor, 0);

        constexpr float sampleRate = 48000.0f;
        constexpr int blockSize = 256;
        plugin.resume (sampleRate, blockSize);
        AudioThread audio (plugin, sampleRate, blockSize);
        audio.waitForANewBlock();

        // A different "ampGain" each time: the open editor follows the host's change.
        const float gains[] { 0.9f, 0.1f, 0.6f };
        for (float gain : gains)
        {
            SCOPED_TRACE (testing::Message() << "ampGain " << gain);
            ERect* rect = nullptr;
            ASSERT_NE (plugin.dispatch (effEditGetRect, 0, 0, &rect), 0);
            ASSERT_NE (rect, nullptr);
            EXPECT_EQ (rect->right - rect->left, editorWidth);
            EXPECT_EQ (rect->bottom - rect->top, editorHeight);
            host.resize (editorWidth, editorHeight);

            const long blocksBefore = audio.blocks.load();
            ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle())), 1);
            // One window embedded, shown at the editor's size, with the editor's picture
            // in it (not one flat colour).
            idleUntil (plugin, host, [&] {
                const auto shown = host.children();
                return shown.size() == 1u && shown[0].mapped && shown[0].width == editorWidth
                       && shown[0].height == editorHeight;
            });
            const auto children = host.children();
            ASSERT_EQ (children.size(), 1u);
            EXPECT_TRUE (children[0].mapped);
            EXPECT_EQ (children[0].width, editorWidth);
            EXPECT_EQ (children[0].height, editorHeight);
            EXPECT_TRUE (idleUntil (plugin, host, [&] {
                return distinctColours (host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
            })) << "the editor's picture was not shown";

            // The host automates while the editor is open; the editor's timer shows it.
            const auto knobBefore = host.pixels (ampGainKnob);
            plugin.setParameter (ampGainIndex, gain);
            EXPECT_TRUE (idleUntil (plugin, host, [&] { return host.pixels (ampGainKnob) != knobBefore; }))
                << "the gain knob's picture did not change";

            plugin.dispatch (effEditClose);
            idleUntil (plugin, host, [&] { return host.children().empty(); });
            EXPECT_TRUE (host.children().empty());
            // The audio thread went on while the editor was open and closed.
            EXPECT_GT (audio.blocks.load(), blocksBefore);
        }

        audio.waitForANewBlock();
        audio.stop();
        plugin.suspend();
        EXPECT_EQ (audio.nonFinite, 0);
        EXPECT_GT (audio.soundingBlocks, 0);
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}

// Some hosts close the plug-in while its editor is still open, without effEditClose:
// the editor goes with the plug-in and its window leaves the host's window, cleanly
// (the plug-in closes its editor before it closes itself).
TEST (PluginEditorHost, ClosingThePlugInWithItsEditorOpenTakesTheEditorAway)
{
    XErrorLog xErrors;
    {
        HostWindow host;
        ASSERT_TRUE (host.isOpen()) << "no X display (run under Xvfb)";
        host.resize (editorWidth, editorHeight);
        {
            LoadedPlugin plugin;
            ASSERT_TRUE (plugin.loaded());
            plugin.resume (44100.0f, 512);
            ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle())), 1);
            idleUntil (plugin, host, [&] { return host.children().size() == 1u; });
            ASSERT_EQ (host.children().size(), 1u);
            plugin.suspend();
        }
        EXPECT_TRUE (host.children().empty());
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}
} // namespace
