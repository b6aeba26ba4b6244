// The browser's key values as the PC's codes, and what the browser keeps for itself.
#include "platform/web/page_keys.h"

#include <gtest/gtest.h>

namespace mistero {
namespace {

TEST(PageKeysTest, BrowserKeysAsThePcReportedThem) {
    using Kind = PageKey::Kind;
    struct Case {
        PageKeyEvent event;
        PageKey want;
    };
    const PageKey browser{};
    const PageKey dropped{Kind::Dropped, {}};
    const Case cases[] = {
        {{"a", "KeyA"}, {Kind::Key, Char('a')}},
        {{"è", "BracketLeft"}, {Kind::Key, Char(138)}},
        {{"€", "KeyE"}, dropped},  // not in code page 437
        {{"Enter", "Enter"}, {Kind::Key, Char(key::Enter)}},
        {{"F1", "F1"}, {Kind::Key, Extended(key::F1)}},
        {{"Tab", "Tab", true}, {Kind::Key, Extended(key::ShiftTab)}},
        {{"h", "KeyH", false, false, true}, {Kind::Key, Extended(key::F1)}},  // Alt+H, the help
        {{"˙", "KeyH", false, false, true}, {Kind::Key, Extended(key::F1)}},  // a Mac's Alt+H
        {{"q", "KeyQ", false, false, true}, {Kind::Key, Extended(key::AltLetter('q' - 'a'))}},
        {{"ArrowLeft", "ArrowLeft", false, false, true}, dropped},  // the browser's back
        {{"c", "KeyC", false, true}, {Kind::Break, {}}},
        {{"l", "KeyL", false, true}, browser},                       // Ctrl+L stays the browser's
        {{"@", "KeyQ", false, true, true}, {Kind::Key, Char('@')}},  // AltGr
        {{"a", "KeyA", false, false, false, true}, browser},         // Meta+A
        {{"F11", "F11"}, {Kind::FullScreen, {}}},
        {{"Shift", "ShiftLeft", true}, browser},
        {{"Dead", "BracketLeft"}, browser},
        {{"", ""}, browser},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromPage(c.event), c.want)
            << "key \"" << c.event.key << "\" code " << c.event.code;
    }
}

}  // namespace
}  // namespace mistero
