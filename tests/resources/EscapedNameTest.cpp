/*
 * Checks that EscapedName passes printable ASCII and well-formed UTF-8 through unchanged. It also
 * checks that control bytes, DEL, C1 controls and malformed UTF-8 become \xNN, one escape per
 * byte, and that EscapedPath leaves a real path of this platform as written.
 */
#include "resources/EscapedName.h"

#include "platform/PathText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

TEST(EscapedName, KeepsPrintableTextAndEscapesEverythingElse)
{
    // U+009B is well-formed UTF-8 as C2 9B, yet both its bytes are escaped, as is a raw 0x9B.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tree/leaf.png", "tree/leaf.png"},
        {"", ""},
        {"line\nbreak\r\ttab", "line\\nbreak\\r\\ttab"},
        {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x82"},
        // A C1 control (CSI) raw and encoded as UTF-8.
        {"\x9b"
         "2J",
         "\\x9b2J"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        // Not UTF-8: stray continuation, overlong slash, surrogate, cut short.
        {"\x80\xc0\xaf", "\\x80\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"end\xe2\x82", "end\\xe2\\x82"},
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(EscapedName(raw), shown) << shown;
}

TEST(EscapedPath, APathOfThisPlatformReadsAsWrittenAndControlBytesAreStillEscaped)
{
    test::TempDir dir;
    const std::string real = JoinPath(JoinPath(dir.Path().string(), "sub folder"), "caf\xc3\xa9.pak");
    EXPECT_EQ(EscapedPath(real), real);
    // JoinPath supplies this platform's separator on both sides, so the expected text holds on
    // Linux and Windows alike.
    EXPECT_EQ(EscapedPath(JoinPath("folder", "a\nb\x1b[2J\x9b")), JoinPath("folder", "a\\nb\\x1b[2J\\x9b"));
    EXPECT_EQ(EscapedPath(""), "");
}

}
}
