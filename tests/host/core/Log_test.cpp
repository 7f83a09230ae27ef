// Log lines show text from outside as text: bytes that are not UTF-8 and control characters are
// escaped, whole characters are kept, and a long line is cut at a character and marked.
#include <gtest/gtest.h>

#include <string>

#include "host/core/Log.h"

namespace gf {
namespace {

TEST(ShownText, EscapesWhatIsNotTextAndCutsLongLines) {
    const struct {
        const char* what;
        std::string in;
        std::size_t most;
        std::string out;
    } cases[] = {
        {"plain and multi-byte text", "Coin \xc3\xa9 \xe2\x98\x85 \xf0\x9f\x98\x80", 100,
         "Coin \xc3\xa9 \xe2\x98\x85 \xf0\x9f\x98\x80"},
        {"line break and tab kept", "a\nb\tc", 100, "a\nb\tc"},
        {"control characters", std::string("\x1b[2J\x00\x7f", 6), 100, "\\x1b[2J\\x00\\x7f"},
        {"a stray continuation byte", "a\x80z", 100, "a\\x80z"},
        {"an overlong form", "\xc0\xaf", 100, "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", 100, "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 100, "\\xf4\\x90\\x80\\x80"},
        {"cut short", "ab\xe2\x98", 100, "ab\\xe2\\x98"},
        {"a long line, cut at a character", "ab\xe2\x98\x85" + std::string(50, 'x'), 3,
         "ab\xe2\x98\x85... (55 bytes in all)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownText(c.in, c.most), c.out);
    }
}

TEST(ShownText, EveryLogLineGoesThroughIt) {
    Log log;
    log.setEcho(false);
    LogCapture lines(log);
    log.warning("prefs: /tmp/a\xff/prefs.json " + std::string(100 * 1024, 'k'));
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_EQ(lines.lines()[0].substr(0, 19), "prefs: /tmp/a\\xff/p");
    EXPECT_LT(lines.lines()[0].size(), 2100u);
}

}  // namespace
}  // namespace gf
