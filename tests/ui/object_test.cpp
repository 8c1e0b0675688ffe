// The object model: automation basics, plugin fields and setters, the effective draw state.
#include <gtest/gtest.h>

#include <string>

#include "core/LibraryServices.h"
#include "core/PluginFactory.h"
#include "skin_fixture.h"

namespace {

// The check is an EXPECT because gtest's fatal ASSERT macros work only in functions that return
// void. After a failed creation the caller therefore still gets the null pointer.
du_ptr<duPluginBase> NewPlugin() {
    du_ptr<duPluginBase> plugin = CreatePlugin(L"duwindow");
    EXPECT_NE(plugin, nullptr);
    return plugin;
}

// The count is still 1 after the successful queries, unlike the usual COM rule that QueryInterface
// adds a reference for its caller.
TEST(ObjectTest, QueryInterfaceAnswersItsFourInterfacesWithoutCounting) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    const IID accepted[] = {IID_IUnknown, IID_IDispatch, IID_IDirectUIObject};
    for (const IID& iid : accepted) {
        void* out = nullptr;
        EXPECT_EQ(plugin->QueryInterface(iid, &out), S_OK);
        // The cast comes before the comparison with a void pointer because a base class subobject
        // may lie at another address than the whole object.
        EXPECT_EQ(out, static_cast<IDispatch*>(plugin.get()));
    }
    EXPECT_EQ(plugin->RefCount(), 1u);

    // The pointer starts as a non-null value so that the null found afterwards proves the failed
    // call cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(plugin->QueryInterface(IID_IStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

// The count goes 1, 2, 1, 0 and then stays at 0: one Release too many must not wrap the unsigned
// count. Reading the class name afterwards shows that reaching zero left the object usable.
TEST(ObjectTest, ReleaseNeverDestroys) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    EXPECT_EQ(plugin->AddRef(), 2u);
    EXPECT_EQ(plugin->Release(), 1u);
    EXPECT_EQ(plugin->Release(), 0u);
    EXPECT_EQ(plugin->Release(), 0u);
    EXPECT_STREQ(plugin->GetClassName(), L"duWindow");  // still alive
}

// One type description is counted, yet none can be fetched. Index 1 is out of range and gives
// DISP_E_BADINDEX, while the valid index 0 gives E_NOTIMPL.
TEST(ObjectTest, AutomationWithoutTypeInformation) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    UINT count = 0;
    EXPECT_EQ(plugin->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(plugin->GetTypeInfoCount(nullptr), E_INVALIDARG);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(plugin->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    EXPECT_EQ(plugin->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    OLECHAR name[] = L"GetName";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(plugin->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(plugin->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST(ObjectTest, DefaultsOfANewPlugin) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    EXPECT_STREQ(plugin->GetName(), L"");
    EXPECT_STREQ(plugin->GetText(), L"");
    EXPECT_TRUE(plugin->IsVisible());
    EXPECT_FALSE(plugin->IsFocus());
    EXPECT_FALSE(plugin->IsDisable());
    // Raw state 1 comes back unchanged because a new plugin has neither focus nor the disabled
    // flag.
    EXPECT_EQ(plugin->GetState(), 1u);
    EXPECT_EQ(plugin->GetAlpha(), 255);
    EXPECT_EQ(plugin->GetParent(), nullptr);
    EXPECT_EQ(plugin->GetRgn(), nullptr);
    EXPECT_FALSE(IsValidPlugin(plugin.get()));  // enters the registry only when read from a skin
}

// Values that are too long are cut without an error, so two names that differ only after character
// 127 become equal. Null is accepted and empties the field.
TEST(ObjectTest, TextFieldsHoldAt127Characters) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    const std::wstring longName(300, L'n');
    struct Field {
        void (duPlugin::*set)(LPCWSTR);
        LPCWSTR (duPlugin::*get)();
    };
    const Field fields[] = {{&duPlugin::SetName, &duPlugin::GetName},
                            {&duPlugin::SetStyle, &duPlugin::GetStyle},
                            {&duPlugin::SetCursor, &duPlugin::GetCursor}};
    for (const Field& field : fields) {
        (plugin.get()->*field.set)(longName.c_str());
        EXPECT_EQ(std::wstring((plugin.get()->*field.get)()), std::wstring(127, L'n'));
        (plugin.get()->*field.set)(nullptr);
        EXPECT_STREQ((plugin.get()->*field.get)(), L"");
    }
    // The text has no limit; null empties it.
    plugin->SetText(longName.c_str());
    EXPECT_EQ(plugin->GetTextLength(), 300);
    plugin->SetText(nullptr);
    EXPECT_EQ(plugin->GetTextLength(), 0);
    EXPECT_STREQ(plugin->GetText(), L"");
}

// Values come back as they were set, without clamping: the negative left position stays -5.
TEST(ObjectTest, RawSettersStoreValues) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    RECT rect{1, 2, 3, 4};
    plugin->SetRect(&rect);
    plugin->SetRect(nullptr);  // ignored
    RECT got{};
    plugin->GetRect(&got);
    EXPECT_TRUE(EqualRect(&got, &rect));
    plugin->SetSpare(77);
    EXPECT_EQ(plugin->GetSpare(), 77);
    plugin->SetPosLeft(-5);
    plugin->SetPosHeight(40);
    EXPECT_EQ(plugin->GetPosLeft(), -5);
    EXPECT_EQ(plugin->GetPosHeight(), 40);
}

// SetRgn takes ownership of the handle, so the caller must not delete it or go on using it once
// another region has replaced it.
TEST(ObjectTest, RegionIsOwnedAndReplaced) {
    du_ptr<duPluginBase> plugin = NewPlugin();
    HRGN first = CreateRectRgn(0, 0, 10, 10);
    HRGN second = CreateRectRgn(0, 0, 5, 5);
    plugin->SetRgn(first);
    plugin->SetRgn(first);  // the same region again stays usable
    // With no buffer GetRegionData returns the size it needs, or 0 for a handle that is no longer
    // a region, which makes it a test of whether the region still exists.
    EXPECT_NE(GetRegionData(first, 0, nullptr), 0u);
    plugin->SetRgn(second);
    EXPECT_EQ(GetRegionData(first, 0, nullptr), 0u);  // deleted
    EXPECT_EQ(plugin->GetRgn(), second);
}

// Raw state, focus, disable -> effective state.
TEST(ObjectTest, EffectiveStateTable) {
    struct Case {
        UINT raw;
        BOOL focus;
        BOOL disable;
        UINT expected;
    };
    // Disable wins over focus: raw 2 with both gives 16. Focus changes only raw 1, to 8, and raw
    // 256, to 4096; the other focused rows that are not disabled keep their raw value. Disabled
    // rows give 16 for raw 0, 1 and 2, but 8192 for raw 256 and 2048. Without either flag the raw
    // value passes through, even with several bits set, as in 31.
    const Case cases[] = {
        {1, FALSE, FALSE, 1},      {1, TRUE, FALSE, 8},      {2, TRUE, FALSE, 2},      {4, FALSE, FALSE, 4},
        {1, FALSE, TRUE, 16},      {2, TRUE, TRUE, 16},      {256, FALSE, FALSE, 256}, {256, TRUE, FALSE, 4096},
        {1024, TRUE, FALSE, 1024}, {256, FALSE, TRUE, 8192}, {2048, TRUE, TRUE, 8192}, {0x3D00, FALSE, FALSE, 0x3D00},
        {31, FALSE, FALSE, 31},    {0, TRUE, FALSE, 0},      {0, FALSE, TRUE, 16},
    };
    // One plugin serves all rows, so each row sets all three inputs; one left out would carry over
    // from the row before.
    du_ptr<duPluginBase> plugin = NewPlugin();
    for (const Case& c : cases) {
        plugin->SetState(c.raw);
        plugin->SetFocus(c.focus);
        plugin->SetDisable(c.disable);
        EXPECT_EQ(plugin->GetState(), c.expected)
            << "raw " << c.raw << " focus " << c.focus << " disable " << c.disable;
    }
}

// An unknown, empty or null tag gives a null plugin, so callers have to check the result.
TEST(ObjectTest, FactoryKnowsTagsIgnoringCase) {
    EXPECT_NE(CreatePlugin(L"DuWindow"), nullptr);
    EXPECT_EQ(CreatePlugin(L"nosuchcontrol"), nullptr);
    EXPECT_EQ(CreatePlugin(L""), nullptr);
    EXPECT_EQ(CreatePlugin(nullptr), nullptr);
}

TEST(ServicesTest, DebugLinesAreNumberedAndCut) {
    skintest::TraceRecorder trace;
    DuTrace(L"error: [%s] is repeated\n", L"ok");
    DuTrace(L"%ls and %d", L"wide", 5);
    DuTrace(L"%s", std::wstring(600, L'x').c_str());
    ASSERT_EQ(trace.lines.size(), 3u);
    // Only the step between the two numbers is checked, because traces written by earlier tests in
    // the same process may have moved the counter on.
    int first = -1, second = -1;
    ASSERT_EQ(swscanf(trace.lines[0].c_str(), L"[%d]", &first), 1);
    ASSERT_EQ(swscanf(trace.lines[1].c_str(), L"[%d]", &second), 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(trace.Messages()[0], L"error: [ok] is repeated\n");
    EXPECT_EQ(trace.Messages()[1], L"wide and 5");
    EXPECT_EQ(trace.Messages()[2], std::wstring(511, L'x'));  // 512 characters with the terminator
}

// The first id is checked only against its lower bound, since other code may have taken ids
// before. The next call must then give exactly one more.
TEST(ServicesTest, TimerIdsComeFromOneCounter) {
    const UINT first = TakeTimerId();
    EXPECT_GE(first, 3840u);
    EXPECT_EQ(TakeTimerId(), first + 1);
}

}  // namespace
