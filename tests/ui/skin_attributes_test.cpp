// The one set of skin attribute readers (core/SkinAttributes.h) that resources, styles and plugins use.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include <tinyxml.h>

#include "core/SkinAttributes.h"

namespace {

// One element parsed from UTF-8 markup, as the skin loader hands elements to the readers.
class Element {
public:
    // The parsed tree belongs to document_ and element_ only points into it, so the pointer from
    // get() is good only as long as this Element lives. Markup without a root element leaves it
    // null, which is why the tests assert get() before reading.
    explicit Element(const char* markup) {
        document_.Parse(markup, nullptr, TIXML_ENCODING_UTF8);
        element_ = document_.RootElement();
    }
    const TiXmlElement* get() const { return element_; }

private:
    TiXmlDocument document_;
    const TiXmlElement* element_ = nullptr;
};

TEST(SkinAttributes, NamesMatchIgnoringCaseAndValuesComeBackAsUtf16) {
    // The attribute is spelled Value here and asked for as value and VALUE, so neither lookup
    // matches by exact case. The expected text is written as escapes, independent of how the
    // characters in this literal are stored.
    const Element e(u8"<item Value=\"播放\" other=\"x\"/>");
    ASSERT_TRUE(e.get());
    EXPECT_EQ(std::wstring(L"\u64AD\u653E"), skin::ReadText(e.get(), "value"));
    EXPECT_EQ(std::wstring(L"\u64AD\u653E"), skin::ReadText(e.get(), "VALUE"));
    EXPECT_EQ(std::wstring(), skin::ReadText(e.get(), "missing"));
    // Filled beforehand to show that a failed lookup returns false and leaves the caller's string
    // as it was, unlike ReadText, which gives an empty string.
    std::wstring kept = L"kept";
    EXPECT_FALSE(skin::GetAttribute(e.get(), "missing", &kept));
    EXPECT_EQ(L"kept", kept);
    EXPECT_EQ(nullptr, skin::FindAttribute(nullptr, "value"));
}

// Each value goes through all three readers, so a row also fixes what a reader gives for text
// meant for another one: "12" is the integer 12, but white as a colour and (0,0) as a point.
TEST(SkinAttributes, TypedValues) {
    struct Case {
        const char* value;
        int integer;
        COLORREF colour;
        POINT point;
    };
    // Integers stop at the first character that is no digit and are held at the 32-bit maximum: "
    // -12px" gives -12 and 99999999999 gives 2147483647.
    const Case cases[] = {
        {"12", 12, RGB(255, 255, 255), {0, 0}},
        {" -12px", -12, RGB(255, 255, 255), {0, 0}},
        {"abc", 0, RGB(255, 255, 255), {0, 0}},
        {"", 0, RGB(255, 255, 255), {0, 0}},
        {"99999999999", 2147483647, RGB(255, 255, 255), {0, 0}},
        {"RGB(10,20,30)", 0, RGB(10, 20, 30), {0, 0}},
        {"RGB(10,20", 0, RGB(10, 20, 255), {0, 0}},  // unread components stay 255
        {"rgb(10,20,30)", 0, RGB(255, 255, 255), {0, 0}},  // the keyword is written in capitals
        {"(3,-4)", 0, RGB(255, 255, 255), {3, -4}},
        {"(3", 0, RGB(255, 255, 255), {3, 0}},
    };
    for (const Case& c : cases) {
        // The value is pasted in unescaped, so a new case must not contain a double quote, an
        // ampersand or a less-than sign.
        const std::string markup = std::string("<item v=\"") + c.value + "\"/>";
        const Element e(markup.c_str());
        ASSERT_TRUE(e.get()) << markup;
        EXPECT_EQ(c.integer, skin::ReadInt(e.get(), "v")) << markup;
        EXPECT_EQ(c.colour, skin::ReadColor(e.get(), "v")) << markup;
        const POINT point = skin::ReadPoint(e.get(), "v");
        EXPECT_EQ(c.point.x, point.x) << markup;
        EXPECT_EQ(c.point.y, point.y) << markup;
    }
    // A missing attribute gives the same fallbacks as unreadable text: zero and white.
    const Element none("<item/>");
    EXPECT_EQ(0, skin::ReadInt(none.get(), "v"));
    EXPECT_EQ(RGB(255, 255, 255), skin::ReadColor(none.get(), "v"));
}

// ReadBool reports through a variable that already holds a value. The rows with yes and 1 start
// from the value that a wrong reading would change: yes must not turn TRUE into FALSE, nor 1 turn
// FALSE into TRUE.
TEST(SkinAttributes, BooleansChangeOnlyOnTrueOrFalse) {
    struct Case {
        const char* markup;
        BOOL before;
        BOOL after;
    };
    const Case cases[] = {
        {"<item b=\"true\"/>", FALSE, TRUE},
        {"<item b=\"TRUE\"/>", FALSE, TRUE},
        {"<item b=\"False\"/>", TRUE, FALSE},
        {"<item b=\"yes\"/>", TRUE, TRUE},
        {"<item b=\"1\"/>", FALSE, FALSE},
        {"<item/>", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        const Element e(c.markup);
        BOOL value = c.before;
        skin::ReadBool(e.get(), "b", &value);
        EXPECT_EQ(c.after, value) << c.markup;
    }
}

TEST(SkinAttributes, CopyTextTruncatesIntoTheFieldAndAlwaysTerminates) {
    // The capacity counts the terminator: 4 leaves room for three characters, so abcdef becomes
    // abc, and 1 leaves room for the terminator alone.
    struct Case {
        const wchar_t* source;
        size_t capacity;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"abcdef", 4, L"abc"},
        {L"abc", 4, L"abc"},
        {L"", 4, L""},
        {nullptr, 4, L""},
        {L"abc", 1, L""},
    };
    for (const Case& c : cases) {
        // The array is larger than any capacity in the table so that field[c.capacity] is still
        // inside it; a new case may use 7 at most.
        wchar_t field[8];
        std::fill(std::begin(field), std::end(field), L'#');
        skin::CopyText(field, c.capacity, c.source);
        EXPECT_EQ(std::wstring(c.expected), field) << c.capacity;
        EXPECT_EQ(L'#', field[c.capacity]) << "nothing is written past the field";
    }
    // With capacity 0 there is no room even for a terminator, so the first character has to stay.
    wchar_t untouched[2] = {L'#', L'#'};
    skin::CopyText(untouched, 0, L"abc");
    EXPECT_EQ(L'#', untouched[0]);
}

}  // namespace
