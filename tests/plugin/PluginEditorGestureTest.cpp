// What a host hears from the plug-in's editor while a user works it, in our own test
// host: the editor is embedded in the host's window on an X server of the test's own and worked with
// the X server's test extension (real pointer moves, clicks and wheel turns), and every
// change of a parameter arrives inside one audioMasterBeginEdit / audioMasterEndEdit
// pair; restoring the host's own chunks sends nothing back.
#include "plugin/Vst2EditorHost.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedHome.h"


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace testhost;
using namespace std::chrono_literals;

constexpr int editorWidth = 650, editorHeight = 500;

// The editor of a loaded plug-in, open in the host's window and painted, on an X server
// of the test's own: the pointer it moves and the windows it places at the same spot
// meet no other test running at the same time.
struct OpenEditor
{
    OpenEditor()
    {
        if (! server.isRunning() || ! host.isOpen() || ! plugin.loaded())
            return;
        host.resize (editorWidth, editorHeight);
        plugin.resume (44100.0f, 512);
        plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle()));
        painted = idleUntil (plugin, host, [this] {
            return distinctColours (host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
        });
        // Whatever opening told the host is not part of a test.
        idle (plugin, host, 300ms);
        hostRecord.takeMessages();
        hostRecord.recordingMessages = true;
    }

    ~OpenEditor()
    {
        hostRecord.recordingMessages = false;
        hostRecord.takeMessages();
        if (plugin.loaded())
        {
            plugin.dispatch (effEditClose);
            plugin.suspend();
        }
    }

    // Idles until the host has heard an end of an edit and nothing more came for a while.
    std::vector<ParameterMessage> heardAfter (std::chrono::milliseconds quiet = 300ms)
    {
        std::vector<ParameterMessage> heard;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        auto lastNews = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline)
        {
            idle (plugin, host, 50ms);
            auto more = hostRecord.takeMessages();
            if (! more.empty())
            {
                heard.insert (heard.end(), more.begin(), more.end());
                lastNews = std::chrono::steady_clock::now();
            }
            else if (std::chrono::steady_clock::now() - lastNews > quiet
                     && std::any_of (heard.begin(), heard.end(), [] (const auto& m) { return m.opcode == audioMasterEndEdit; }))
                break;
        }
        return heard;
    }

    PrivateXServer server;
    ScopedEnvironmentVariable display { "DISPLAY", server.displayName() }; // for the host and the plug-in
    HostWindow host;
    LoadedPlugin plugin;
    bool painted = false;
};

std::vector<ParameterMessage> begins (const std::vector<int>& indices)
{
    std::vector<ParameterMessage> result;
    for (int i : indices)
        result.push_back ({ audioMasterBeginEdit, i, 0.0f });
    return result;
}

std::vector<ParameterMessage> ends (const std::vector<int>& indices)
{
    std::vector<ParameterMessage> result;
    for (int i : indices)
        result.push_back ({ audioMasterEndEdit, i, 0.0f });
    return result;
}

// Whether `heard` is one edit of `indices`: their begins, at least one change of each
// and of nothing else, then their ends; the last change of each is the plug-in's value.
::testing::AssertionResult isOneEdit (const std::vector<ParameterMessage>& heard, const std::vector<int>& indices,
                                      const LoadedPlugin& plugin)
{
    const auto n = indices.size();
    if (heard.size() < 3 * n)
        return ::testing::AssertionFailure() << "only " << heard.size() << " messages: " << ::testing::PrintToString (heard);
    if (! std::equal (heard.begin(), heard.begin() + static_cast<std::ptrdiff_t> (n), begins (indices).begin())
        || ! std::equal (heard.end() - static_cast<std::ptrdiff_t> (n), heard.end(), ends (indices).begin()))
        return ::testing::AssertionFailure() << "not bracketed: " << ::testing::PrintToString (heard);
    for (auto m = heard.begin() + static_cast<std::ptrdiff_t> (n); m != heard.end() - static_cast<std::ptrdiff_t> (n); ++m)
        if (m->opcode != audioMasterAutomate || std::find (indices.begin(), indices.end(), m->index) == indices.end())
            return ::testing::AssertionFailure() << "inside the edit: " << *m << " in " << ::testing::PrintToString (heard);
    for (int i : indices)
    {
        const auto last = std::find_if (heard.rbegin(), heard.rend(), [i] (const auto& m) {
            return m.opcode == audioMasterAutomate && m.index == i;
        });
        if (last == heard.rend())
            return ::testing::AssertionFailure() << "no change of " << i << ": " << ::testing::PrintToString (heard);
        if (last->value != plugin.parameter (i))
            return ::testing::AssertionFailure() << "last change of " << i << " is " << last->value << ", the plug-in has "
                                                 << plugin.parameter (i);
    }
    return ::testing::AssertionSuccess();
}

// Parameter indices, as a host sees them.
constexpr int ampGain = 11, ampLow = 12, ampMid = 13, ampChannel = 10, fxSync = 18, cabType1 = 24,
              cabType2 = 33, mixAxis1 = 27, micDistance1 = 28, micRatio = 41, limiterOn = 43;

// Where the controls are in the editor.
struct Spot
{
    int x, y;
};
constexpr Spot ampGainKnob { 133, 110 }, ampLowKnob { 180, 110 }, ampMidKnob { 227, 110 },
               ampChannelSwitchBottom { 399, 140 }, fxSyncButton { 603, 95 }, limiterButton { 531, 485 },
               monoBalance { 324, 216 }, cabinet1Next { 292, 171 }, cabinet2Menu { 480, 169 }, pad1Knob { 86, 330 };

struct GestureCase
{
    const char* what;
    std::vector<int> indices;
    std::function<void (Hand&, OpenEditor&)> act;
    // Presses before the one that makes the change, each an edit of its own (a host
    // stops playing the parameters back while they are held).
    int pressesFirst = 0;
};

// Splits `heard` after each complete edit of `indices` (the ends of all of them).
std::vector<std::vector<ParameterMessage>> splitIntoEdits (const std::vector<ParameterMessage>& heard,
                                                           const std::vector<int>& indices)
{
    std::vector<std::vector<ParameterMessage>> edits (1);
    for (const auto& m : heard)
    {
        edits.back().push_back (m);
        if (m.opcode == audioMasterEndEdit && m.index == indices.back())
            edits.emplace_back();
    }
    if (edits.back().empty())
        edits.pop_back();
    return edits;
}

void PrintTo (const GestureCase& c, std::ostream* out)
{
    *out << c.what;
}

class PluginEditorGestures : public ::testing::TestWithParam<GestureCase>
{
};

TEST_P (PluginEditorGestures, EveryChangeOfAGestureComesBetweenOneBeginAndOneEnd)
{
    XErrorLog xErrors;
    {
        OpenEditor editor;
        ASSERT_TRUE (editor.host.isOpen()) << "no X server of the test's own (install xvfb)";
        ASSERT_TRUE (editor.painted) << "the editor's picture was not shown";
        Hand pointer (editor.plugin, editor.host);
        ASSERT_TRUE (pointer.isAvailable()) << "the X server has no test extension";

        GetParam().act (pointer, editor);
        const auto& indices = GetParam().indices;
        const auto edits = splitIntoEdits (editor.heardAfter(), indices);
        ASSERT_EQ (edits.size(), static_cast<std::size_t> (GetParam().pressesFirst + 1));
        for (const auto& edit : edits)
        {
            // Every edit is bracketed; the ones of the first presses may change nothing
            // (a knob) or send the unchanged position (a pad).
            ASSERT_GE (edit.size(), 2 * indices.size()) << ::testing::PrintToString (edit);
            EXPECT_TRUE (std::equal (edit.begin(), edit.begin() + static_cast<std::ptrdiff_t> (indices.size()),
                                     begins (indices).begin())
                         && std::equal (edit.end() - static_cast<std::ptrdiff_t> (indices.size()), edit.end(),
                                        ends (indices).begin()))
                << ::testing::PrintToString (edit);
        }
        EXPECT_TRUE (isOneEdit (edits.back(), indices, editor.plugin));
        pointer.moveTo (editorWidth + 50, editorHeight + 50); // out of the way of the next case
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}

INSTANTIATE_TEST_SUITE_P (
    EveryKindOfControl,
    PluginEditorGestures,
    ::testing::Values (
        GestureCase { "knob drag", { ampGain },
                      [] (Hand& p, OpenEditor&) { p.drag (ampGainKnob.x, ampGainKnob.y, ampGainKnob.x, ampGainKnob.y - 40); } },
        // The framework takes the double-click after the second release: two presses
        // that change nothing, then the reset.
        GestureCase { "knob double-click reset", { ampLow },
                      [] (Hand& p, OpenEditor&) { p.doubleClick (ampLowKnob.x, ampLowKnob.y); }, 2 },
        GestureCase { "microphone pad double-click reset", { mixAxis1, micDistance1 },
                      [] (Hand& p, OpenEditor&) { p.doubleClick (pad1Knob.x, pad1Knob.y); }, 2 },
        GestureCase { "knob wheel notch", { ampMid },
                      [] (Hand& p, OpenEditor&) { p.wheelUp (ampMidKnob.x, ampMidKnob.y); } },
        GestureCase { "switch click", { ampChannel },
                      [] (Hand& p, OpenEditor&) { p.click (ampChannelSwitchBottom.x, ampChannelSwitchBottom.y); } },
        GestureCase { "slider drag", { micRatio },
                      [] (Hand& p, OpenEditor&) { p.drag (monoBalance.x, monoBalance.y, monoBalance.x + 60, monoBalance.y); } },
        GestureCase { "microphone pad drag", { mixAxis1, micDistance1 },
                      [] (Hand& p, OpenEditor&) { p.drag (pad1Knob.x, pad1Knob.y, pad1Knob.x + 30, pad1Knob.y + 25); } },
        GestureCase { "toggle button", { fxSync },
                      [] (Hand& p, OpenEditor&) { p.click (fxSyncButton.x, fxSyncButton.y); } },
        GestureCase { "output toggle", { limiterOn },
                      [] (Hand& p, OpenEditor&) { p.click (limiterButton.x, limiterButton.y); } },
        GestureCase { "stepped menu", { cabType1 },
                      [] (Hand& p, OpenEditor&) { p.click (cabinet1Next.x, cabinet1Next.y); } },
        GestureCase { "picked menu item", { cabType2 },
                      [] (Hand& p, OpenEditor& e) {
                          p.click (cabinet2Menu.x, cabinet2Menu.y);
                          // The list opens in a window of its own; its last item is the
                          // fifth cabinet (the fourth is chosen).
                          std::vector<MappedTopLevelWindow> lists;
                          idleUntil (e.plugin, e.host, [&] { return ! (lists = p.popups()).empty(); });
                          ASSERT_EQ (lists.size(), 1u);
                          const auto list = lists.front();
                          p.moveToOnScreen (list.x + list.width / 2, list.y + list.height / 2);
                          p.moveToOnScreen (list.x + list.width / 2, list.y + list.height - 10);
                          p.press();
                          p.release();
                      } }));

// The editor going while a knob is still held: the edit ends with it.
TEST (PluginEditorGestureEnd, ClosingTheEditorMidDragEndsTheEdit)
{
    XErrorLog xErrors;
    {
        OpenEditor editor;
        ASSERT_TRUE (editor.host.isOpen()) << "no X server of the test's own (install xvfb)";
        ASSERT_TRUE (editor.painted);
        Hand pointer (editor.plugin, editor.host);
        ASSERT_TRUE (pointer.isAvailable());

        pointer.drag (ampGainKnob.x, ampGainKnob.y, ampGainKnob.x, ampGainKnob.y - 30, false);
        editor.plugin.dispatch (effEditClose);
        pointer.release();
        const auto heard = hostRecord.takeMessages();
        EXPECT_TRUE (isOneEdit (heard, { ampGain }, editor.plugin));
        editor.plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (editor.host.handle()));
        // Reopened and shown, the editor starts no edit of its own, then or in a while.
        EXPECT_TRUE (idleUntil (editor.plugin, editor.host, [&] {
            return editor.host.children().size() == 1u
                   && distinctColours (editor.host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
        })) << "the reopened editor was not shown";
        idle (editor.plugin, editor.host, 300ms);
        const auto later = hostRecord.takeMessages();
        EXPECT_TRUE (std::none_of (later.begin(), later.end(), [] (const auto& m) { return m.opcode != audioMasterAutomate; }))
            << ::testing::PrintToString (later);
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}

// Looking at the plug-in changes nothing: opening its editor, fresh or after the host
// set a balance the editor's slider can only show rounded, sends the host nothing and
// leaves the host's value as it was.
TEST (PluginEditorGestureEnd, OpeningTheEditorSendsNothingAndKeepsTheHostsValues)
{
    struct Case
    {
        const char* what;
        float balance; // negative: left as a fresh plug-in has it
    };
    const Case cases[] { { "fresh plug-in", -1.0f }, { "balance 0.8", 0.8f }, { "balance 0.123457", 0.123457f } };
    XErrorLog xErrors;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PrivateXServer server;
        ScopedEnvironmentVariable display { "DISPLAY", server.displayName() };
        HostWindow host;
        ASSERT_TRUE (host.isOpen()) << "no X server of the test's own (install xvfb)";
        LoadedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());
        plugin.resume (44100.0f, 512);
        if (c.balance >= 0.0f)
            plugin.setParameter (micRatio, c.balance);
        const float before = plugin.parameter (micRatio);

        host.resize (editorWidth, editorHeight);
        hostRecord.takeMessages();
        hostRecord.recordingMessages = true;
        plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle()));
        EXPECT_TRUE (idleUntil (plugin, host, [&] {
            return distinctColours (host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
        })) << "the editor's picture was not shown";
        idle (plugin, host, 500ms); // the editor's first refreshes, and whatever they post
        hostRecord.recordingMessages = false;
        EXPECT_EQ (hostRecord.takeMessages(), std::vector<ParameterMessage> {});
        EXPECT_EQ (plugin.parameter (micRatio), before);
        plugin.dispatch (effEditClose);
        plugin.suspend();
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}

// The host's own chunks, restored with the editor open, come back as nothing: the host
// knows these values already. A channel switch in the editor is the user's act and is
// reported, each value as an edit of its own.
TEST (PluginEditorGestureEnd, RestoringTheHostsChunksSendsNothingBackWhileTheEditorIsOpen)
{
    XErrorLog xErrors;
    {
        OpenEditor editor;
        ASSERT_TRUE (editor.host.isOpen()) << "no X server of the test's own (install xvfb)";
        ASSERT_TRUE (editor.painted);
        auto& plugin = editor.plugin;

        plugin.dispatch (effSetProgram, 0, 2);
        plugin.setParameter (ampGain, 0.75f);
        const auto bank = [&] {
            void* data = nullptr;
            const auto size = plugin.dispatch (effGetChunk, 0, 0, &data);
            return std::vector<char> (static_cast<const char*> (data), static_cast<const char*> (data) + size);
        }();
        const auto program = [&] {
            void* data = nullptr;
            const auto size = plugin.dispatch (effGetChunk, 1, 0, &data);
            return std::vector<char> (static_cast<const char*> (data), static_cast<const char*> (data) + size);
        }();
        ASSERT_FALSE (bank.empty());
        ASSERT_FALSE (program.empty());
        plugin.dispatch (effSetProgram, 0, 0);
        plugin.setParameter (ampGain, 0.25f);
        idle (plugin, editor.host, 300ms);
        hostRecord.takeMessages();

        // The editor's refresh shows the restored state (its gain knob turns back).
        const Area gainKnob { ampGainKnob.x - 24, ampGainKnob.y - 25, 48, 50 };
        const auto knobBefore = editor.host.pixels (gainKnob);
        plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (bank.size()), const_cast<char*> (bank.data()));
        EXPECT_TRUE (idleUntil (plugin, editor.host, [&] { return editor.host.pixels (gainKnob) != knobBefore; }))
            << "the editor did not show the restored bank";
        EXPECT_EQ (plugin.dispatch (effGetProgram), 2);
        EXPECT_EQ (plugin.parameter (ampGain), 0.75f);
        EXPECT_EQ (hostRecord.takeMessages(), std::vector<ParameterMessage> {});

        // Again with the program's chunk, once the editor shows another gain: it shows
        // the restored one again.
        const auto knobRestored = editor.host.pixels (gainKnob);
        plugin.setParameter (ampGain, 0.5f);
        EXPECT_TRUE (idleUntil (plugin, editor.host, [&] { return editor.host.pixels (gainKnob) != knobRestored; }))
            << "the editor did not show the host's change";
        plugin.dispatch (effSetChunk, 1, static_cast<VstIntPtr> (program.size()), const_cast<char*> (program.data()));
        EXPECT_TRUE (idleUntil (plugin, editor.host, [&] { return editor.host.pixels (gainKnob) == knobRestored; }))
            << "the editor did not show the restored program";
        EXPECT_EQ (plugin.parameter (ampGain), 0.75f);
        EXPECT_EQ (hostRecord.takeMessages(), std::vector<ParameterMessage> {});

        // The user's switch to channel B in the editor is still told.
        Hand pointer (plugin, editor.host);
        ASSERT_TRUE (pointer.isAvailable());
        pointer.click (367, 15);
        const auto heard = editor.heardAfter();
        ASSERT_EQ (heard.size(), 3u * 45u) << ::testing::PrintToString (heard);
        for (int i = 0; i < 45; ++i)
        {
            EXPECT_EQ (heard[static_cast<std::size_t> (3 * i)], (ParameterMessage { audioMasterBeginEdit, i, 0.0f }));
            EXPECT_EQ (heard[static_cast<std::size_t> (3 * i + 1)], (ParameterMessage { audioMasterAutomate, i, plugin.parameter (i) }));
            EXPECT_EQ (heard[static_cast<std::size_t> (3 * i + 2)], (ParameterMessage { audioMasterEndEdit, i, 0.0f }));
        }
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}
// A preset file as the product writes them, with some of the amplifier's values.
struct PresetValue
{
    int index;
    const char* id;
    float value;
};
constexpr PresetValue presetValues[] { { 11, "ampGain", 0.25f }, { 12, "ampLow", 0.5f },  { 13, "ampMid", 0.75f },
                                       { 14, "ampHigh", 0.125f }, { 21, "fxReverb", 0.625f }, { 42, "outputVol", 0.375f } };

void writePreset (const std::string& path)
{
    std::ofstream out (path);
    out << "<talvenPatch version=\"1.0\"><DeviceName>Hollowmere Saltmeran</DeviceName>"
           "<Properties deviceProductID=\"com.talven.hollowmere-saltmeran\" deviceVersion=\"1.1.3\" presetVersion=\"2.0\">";
    for (const auto& v : presetValues)
        out << "<Value property=\"" << v.id << "\" type=\"number\">" << v.value << "</Value>";
    out << "</Properties></talvenPatch>";
}

// A preset loaded with the editor's "next preset" arrow informs the host of each value it
// sets, one change after the other, as a host's automation would see a program change.
TEST (PluginEditorGestureEnd, APresetLoadedInTheEditorInformsTheHostOfEachValue)
{
    XErrorLog xErrors;
    ScopedHome home;
    ASSERT_FALSE (home.path().empty());
    std::string folder = home.path();
    for (const char* part : { "/Documents", "/Talven", "/Presets", "/HollowmereSaltmeran" })
    {
        folder += part;
        ASSERT_EQ (::mkdir (folder.c_str(), 0700), 0) << folder;
    }
    writePreset (folder + "/Warm.tsp");
    {
        OpenEditor editor;
        ASSERT_TRUE (editor.host.isOpen()) << "no X server of the test's own (install xvfb)";
        ASSERT_TRUE (editor.painted);
        Hand pointer (editor.plugin, editor.host);
        ASSERT_TRUE (pointer.isAvailable());

        pointer.click (330, 15); // the next-preset arrow
        std::vector<ParameterMessage> heard;
        idleUntil (editor.plugin, editor.host, [&] {
            auto more = hostRecord.takeMessages();
            heard.insert (heard.end(), more.begin(), more.end());
            return heard.size() >= std::size (presetValues);
        });
        idle (editor.plugin, editor.host, 300ms);
        for (const auto& m : hostRecord.takeMessages())
            heard.push_back (m);

        std::vector<ParameterMessage> expected;
        for (const auto& v : presetValues)
            expected.push_back ({ audioMasterAutomate, v.index, v.value });
        EXPECT_EQ (heard, expected);
        for (const auto& v : presetValues)
            EXPECT_EQ (editor.plugin.parameter (v.index), v.value) << v.id;
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}
} // namespace
