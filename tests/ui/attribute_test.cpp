// Reading the skin's attributes: the common plugin attributes and the typed bindings of controls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <tinyxml.h>

#include "core/duPluginBase.h"
#include "core/duPropertyGroup.h"
#include "skin_fixture.h"

namespace {

using skintest::AttachedSkin;
using skintest::SkinConfig;

// The plugin "p" read from `attributes`, inside a 200 x 100 root.
struct ReadPlugin {
    // The text goes unchanged into the tag of "p", so it must be well-formed XML attributes, with
    // quotes and escapes in place, and must not give a second name.
    explicit ReadPlugin(const std::wstring& attributes)
        : skin(SkinConfig(L"<duwindow name=\"main\" width=\"200\" height=\"100\"><duwindow name=\"p\" " + attributes +
                          L"/></duwindow>")) {}
    duPlugin* get() const { return skin[L"p"]; }
    AttachedSkin skin;
};

// Each row of the table loads a skin of its own, so no value can carry over from the row before.
TEST(AttributeTest, CommonNumericAttributes) {
    struct Case {
        const wchar_t* attributes;
        // A pointer to a non-const getter returning int; the BOOL getters such as IsVisible fit
        // the same table because BOOL is an int.
        int (duPlugin::*get)();
        int expected;
    };
    // The rows pin the parsing rules. A number may follow blanks and a sign and ends at the first
    // character that is no digit, so " -12px" gives -12; text without a number gives 0, and a
    // number too large stops at 2147483647. An empty alpha gives 255, not 0. The unknown word "no"
    // leaves the plugin visible, where "false" hides it.
    const Case cases[] = {
        {L"left=\"center\"", &duPlugin::GetPosLeft, 0x0FFFFFFF},
        {L"left=\"CENTER\"", &duPlugin::GetPosLeft, 0x0FFFFFFF},
        {L"left=\"0\"", &duPlugin::GetPosLeft, 0},
        {L"left=\"abc\"", &duPlugin::GetPosLeft, 0},
        {L"left=\" -12px\"", &duPlugin::GetPosLeft, -12},
        {L"left=\"+7\"", &duPlugin::GetPosLeft, 7},
        {L"left=\"99999999999\"", &duPlugin::GetPosLeft, 2147483647},
        {L"top=\"Center\"", &duPlugin::GetPosTop, 0x0FFFFFFF},
        {L"right=\"-3\"", &duPlugin::GetPosRight, -3},
        {L"bottom=\"12\"", &duPlugin::GetPosBottom, 12},
        {L"horzanchor=\"2\"", &duPlugin::GetPosHorzAnchor, 2},
        {L"vertanchor=\"3\"", &duPlugin::GetPosVertAnchor, 3},
        {L"horzanchor=\"1\" width=\"50%\"", &duPlugin::GetPosWidth, 50},
        {L"horzanchor=\"1\" width=\"50\"", &duPlugin::GetPosWidth, 50},
        {L"horzanchor=\"0\" width=\"50%\"", &duPlugin::GetPosWidth, 50},
        {L"horzanchor=\"1\" width=\"half\"", &duPlugin::GetPosWidth, 0},
        {L"width=\"half\"", &duPlugin::GetPosWidth, 0},
        {L"vertanchor=\"1\" height=\"25%\"", &duPlugin::GetPosHeight, 25},
        {L"height=\"-4\"", &duPlugin::GetPosHeight, -4},
        {L"alpha=\"128\"", &duPlugin::GetAlpha, 128},
        {L"alpha=\"\"", &duPlugin::GetAlpha, 255},
        {L"visible=\"TRUE\"", &duPlugin::IsVisible, 1},
        {L"visible=\"false\"", &duPlugin::IsVisible, 0},
        {L"visible=\"no\"", &duPlugin::IsVisible, 1},
        {L"cached=\"True\"", &duPlugin::IsCached, 1},
        {L"opaque=\"true\"", &duPlugin::IsOpaque, 1},
        {L"zorder=\"5\"", &duPlugin::GetZorder, 5},
        {L"zorder=\"0\"", &duPlugin::GetZorder, 1},  // one above the root
        {L"LEFT=\"9\" Top=\"8\"", &duPlugin::GetPosLeft, 9},
    };
    for (const Case& c : cases) {
        ReadPlugin plugin(c.attributes);
        ASSERT_NE(plugin.get(), nullptr) << testing::PrintToString(std::wstring(c.attributes));
        // The parentheses around the member access are required, since a call binds tighter than
        // ->*.
        EXPECT_EQ((plugin.get()->*c.get)(), c.expected) << testing::PrintToString(std::wstring(c.attributes));
    }
}

TEST(AttributeTest, CommonTextAttributes) {
    // Three ways of writing a character are mixed here: a named entity, numeric character
    // references and a plain non-ASCII character. All of them have to arrive decoded in GetText.
    ReadPlugin plugin(L"Style=\"s\" CURSOR=\"hand\" text=\"a&amp;b &#x5FAE;&#x8F6F; \x4E0B\" taborder=\"6\"");
    ASSERT_NE(plugin.get(), nullptr);
    EXPECT_STREQ(plugin.get()->GetType(), L"duwindow");
    EXPECT_STREQ(plugin.get()->GetStyle(), L"s");
    EXPECT_STREQ(plugin.get()->GetCursor(), L"hand");
    EXPECT_STREQ(plugin.get()->GetText(), L"a&b \x5FAE\x8F6F \x4E0B");
    EXPECT_EQ(Plugin_GetTabOrder(plugin.get()), 6);

    ReadPlugin longName(L"style=\"" + std::wstring(200, L'x') + L"\"");
    // The 200 characters are cut to 127, which with the closing zero makes 128.
    EXPECT_EQ(std::wstring(longName.get()->GetStyle()).size(), 127u);
}

// Only a zorder of 0 is taken relative to the parent: "b" gets 3 + 1 = 4 from "a". The -1 of "c"
// and the 3 of "a" are kept as written.
TEST(AttributeTest, ZorderFollowsTheParent) {
    AttachedSkin skin(SkinConfig(
        L"<duwindow name=\"main\" width=\"10\" height=\"10\" zorder=\"2\">"
        L" <duwindow name=\"a\" zorder=\"3\"><duwindow name=\"b\" zorder=\"0\"/><duwindow name=\"c\" zorder=\"-1\"/>"
        L" </duwindow></duwindow>"));
    ASSERT_TRUE(skin.attached);
    EXPECT_EQ(skin[L"main"]->GetZorder(), 2);  // the root keeps its own value
    EXPECT_EQ(skin[L"a"]->GetZorder(), 3);
    EXPECT_EQ(skin[L"b"]->GetZorder(), 4);
    EXPECT_EQ(skin[L"c"]->GetZorder(), -1);
}

// --- typed bindings ---

struct Bound {
    // A null value leaves the element without the attribute, which differs from an attribute that
    // is present but empty.
    explicit Bound(const char* value, const char* attribute = "value") : element("item") {
        if (value) element.SetAttribute(attribute, value);
    }
    // The property groups are given the address of this element, so a Bound is declared before its
    // group and outlives it.
    TiXmlElement element;
};

TEST(AttributeTest, IntegerBoolAndColorBindings) {
    struct Case {
        UINT type;
        const char* value;
        INT32 expected;  // the field starts at -77
    };
    // Starting from -77 separates a field that was filled with 0, as for "none" and "red", from
    // one that was left alone. Colours are laid out with red in the lowest byte: RGB(1,2,3) gives
    // 0x030201, and RGB(255,128) lacks its blue, which counts as 0, so 255 + 128 * 256 gives
    // 0x0080FF.
    const Case cases[] = {
        {DUPT_INT, "42", 42},
        {DUPT_INT, "  -8 apples", -8},
        {DUPT_INT, "none", 0},
        {DUPT_INT, "", -77},  // empty: not filled
        {DUPT_BOOL, "true", 1},
        {DUPT_BOOL, "false", 0},
        {DUPT_BOOL, "TRUE", -77},  // exact words only
        {DUPT_BOOL, "1", -77},
        {DUPT_COLOR, "RGB(1,2,3)", 0x030201},
        {DUPT_COLOR, "RGB(255,128)", 0x0080FF},
        {DUPT_COLOR, "red", 0},
    };
    for (const Case& c : cases) {
        Bound bound(c.value);
        duPropertyGroup group(&bound.element);
        INT32 field = -77;
        // The binding is accepted even in the rows whose value is then not taken, so success here
        // says nothing about the field. The capital V also shows that the attribute name is
        // matched without regard to case.
        EXPECT_TRUE(group.BindAttribute(c.type, L"Value", &field));
        group.Fill();
        EXPECT_EQ(field, c.expected) << "type " << c.type << " value \"" << c.value << "\"";
    }
}

// One attribute may be bound to several fields of different types. The value 2.5 is exact in
// binary, so neither field has a rounding error to hide a fault.
TEST(AttributeTest, NumberBindings) {
    Bound bound("2.5");
    duPropertyGroup group(&bound.element);
    float single = 0;
    double twice = 0;
    EXPECT_TRUE(group.BindAttribute(DUPT_FLOAT, L"value", &single));
    EXPECT_TRUE(group.BindAttribute(DUPT_DOUBLE, L"value", &twice));
    group.Fill();
    EXPECT_FLOAT_EQ(single, 2.5f);
    EXPECT_DOUBLE_EQ(twice, 2.5);
}

TEST(AttributeTest, TextBindingsAreCutToTheirField) {
    const UINT textCodes[] = {DUPT_STRING, DUPT_STYLE, DUPT_IMAGE, DUPT_FONT, DUPT_RGN, 8, 9, 17, 21};
    const std::string longValue(300, 'v');
    for (UINT code : textCodes) {
        // The three bytes are the UTF-8 form of U+5FAE, so the check further down also covers the
        // conversion from the element's narrow text to wide characters.
        Bound bound("\xE5\xBE\xAE x");  // a Chinese character and ASCII
        Bound longBound(longValue.c_str());
        duPropertyGroup group(&bound.element);
        duPropertyGroup longGroup(&longBound.element);
        // This field is bound without a length, so it has the full kTextFieldChars characters.
        wchar_t field[kTextFieldChars] = L"untouched";
        wchar_t small[4] = L"abc";
        EXPECT_TRUE(group.BindAttribute(code, L"value", field));
        // The length counts characters including the closing zero: with 4, three of the 300
        // letters fit.
        EXPECT_TRUE(longGroup.BindAttribute(code, L"value", small, 4));
        group.Fill();
        longGroup.Fill();
        EXPECT_STREQ(field, L"\x5FAE x") << "code " << code;
        EXPECT_STREQ(small, L"vvv") << "code " << code;
    }
}

TEST(AttributeTest, RefusedAndInertBindings) {
    // The value is a valid number, so a binding that did write would turn the field from -1 into
    // 5.
    Bound bound("5");
    duPropertyGroup group(&bound.element);
    INT32 field = -1;
    for (UINT refused : {7u, 10u, 11u, 12u, 13u, 14u, 15u})
        EXPECT_FALSE(group.BindAttribute(refused, L"value", &field));
    // A missing target and an empty or null attribute name are turned down when binding, not later
    // in Fill.
    EXPECT_FALSE(group.BindAttribute(DUPT_INT, L"value", nullptr));
    EXPECT_FALSE(group.BindAttribute(DUPT_INT, L"", &field));
    EXPECT_FALSE(group.BindAttribute(DUPT_INT, nullptr, &field));
    // Codes outside 1..21 are accepted but never filled.
    EXPECT_TRUE(group.BindAttribute(0, L"value", &field));
    EXPECT_TRUE(group.BindAttribute(22, L"value", &field));
    // Binding does not look for the attribute; one that is absent simply leaves its field as it
    // was.
    EXPECT_TRUE(group.BindAttribute(DUPT_INT, L"missing", &field));
    group.Fill();
    EXPECT_EQ(field, -1);
}

}  // namespace
