// The repeated-configure filter keeps the last configure of a window only while the
// window exists: the pop-up menus a user opens and closes leave nothing behind in it.
#include "standalone/X11RepeatedConfigureFilter.h"

#include "support/DeliverMessages.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Waits for `condition`, delivering the framework's messages (and with them the X
// server's events) meanwhile.
template <typename Condition>
bool deliverUntil (Condition condition)
{
    return testwait::waitUntil (condition, testwait::generousBound, [] { testwait::deliverPostedMessages (5); });
}
} // namespace

TEST (X11RepeatedConfigureFilter, ForgetsTheMenusThatClosed)
{
    X11RepeatedConfigureFilter filter;
    ASSERT_TRUE (filter.isActive()) << "no X display";
    const auto known = filter.windowsKnown();
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE ("menu " + std::to_string (round));
        juce::PopupMenu menu;
        menu.addItem (1, "Save Preset");
        menu.addItem (2, "Save Preset As...");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 40, 20 }));
        ASSERT_TRUE (deliverUntil ([&] { return filter.windowsKnown() > known; })) << "the menu's window had no configure";

        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (deliverUntil ([&] { return filter.windowsKnown() == known; }))
            << filter.windowsKnown() << " windows known, " << known << " before the menu";
    }
}
