// The type library against the vtables, and the automation mapping: a member id of a class's type
// information calls the operation of that name at the offset the type library gives, with the
// arguments coerced to the declared types; objects and texts above 4 GB keep their whole address.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duButton.h"
#include "controls/duSlider.h"
#include "controls/duStatic.h"
#include "core/PluginFactory.h"
#include "core/TypeInfo.h"

namespace {

using controltest::ControlTheme;
using controltest::ControlWindow;

// One plugin of every kind a script meets most.
const wchar_t kWindow[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <button name=\"button\" style=\"states\" text=\"OK\" tooltip=\"tip\" left=\"1\" top=\"2\" width=\"30\" height=\"20\"/>"
    L" <checkbox name=\"check\" style=\"states\" left=\"40\" top=\"2\" width=\"30\" height=\"20\"/>"
    L" <radio name=\"radio\" style=\"states\" left=\"80\" top=\"2\" width=\"30\" height=\"20\"/>"
    L" <link name=\"link\" url=\"http://localhost/\" left=\"120\" top=\"2\" width=\"30\" height=\"20\"/>"
    L" <static name=\"static\" style=\"states\" text=\"text\" left=\"1\" top=\"30\" width=\"30\" height=\"20\">"
    L"  <static name=\"inner\" left=\"1\" top=\"1\" width=\"5\" height=\"5\"/>"
    L" </static>"
    L" <staticex name=\"staticex\" left=\"40\" top=\"30\" width=\"30\" height=\"20\"/>"
    L" <layout name=\"layout\" left=\"80\" top=\"30\" width=\"30\" height=\"20\"/>"
    L" <progress name=\"progress\" left=\"120\" top=\"30\" width=\"30\" height=\"20\"/>"
    L" <slider name=\"slider\" left=\"160\" top=\"30\" width=\"30\" height=\"20\"/>"
    L" <pie name=\"pie\" left=\"200\" top=\"30\" width=\"30\" height=\"20\"/>"
    L" <tabbutton name=\"tab\" left=\"1\" top=\"60\" width=\"30\" height=\"20\"/>"
    L"</duwindow>";

// These are the values of the name attributes in kWindow; a plugin added there is covered by the
// loops below only when its name is added here too.
const wchar_t* const kPlugins[] = {L"main",   L"button", L"check",  L"radio",    L"link", L"static",
                                   L"inner",  L"staticex", L"layout", L"progress", L"slider", L"pie", L"tab"};

VARIANT Int(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT Double(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}
// Automation's true is VARIANT_TRUE, which is -1 and not 1, so the flag is translated and not just
// copied.
VARIANT Bool(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
// The pointer is borrowed without AddRef. The caller keeps the object alive during the call and
// must not pass this VARIANT to VariantClear, which would release a reference nobody took.
VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

// Calls `name` on `object` through IDispatch with the arguments in their natural order.
struct Call {
    // Starts as a failure, so a call that was never made cannot pass for a success.
    HRESULT hr = E_FAIL;
    VARIANT result{};
    // Frees the text or drops the reference in the result. A string read from the result is
    // therefore valid only while its Call exists.
    ~Call() { VariantClear(&result); }
};
// Finds the member id by name and then invokes it. When the name is unknown, the error of
// GetIDsOfNames stays in out->hr and nothing is invoked. The arguments are taken by value because
// their order is changed here; they are not cleared, so whoever made them still owns them.
void Invoke(IDispatch* object, const wchar_t* name, std::vector<VARIANT> args, Call* out) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    out->hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(out->hr)) return;
    // DISPPARAMS lists the arguments last to first.
    std::reverse(args.begin(), args.end());
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    // This resets the result without freeing what it held, so each Call serves for one invocation.
    VariantInit(&out->result);
    out->hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &out->result, nullptr,
                             nullptr);
}

TEST(AutomationTest, EveryObjectHasTheTypeInformationOfItsClass) {
    ControlWindow w(kWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    // The window manager and the resource manager are no plugins and have no name in the window,
    // so they are added by hand.
    std::vector<duObject*> objects = {w.style(), w.style()->GetResManager()};
    for (const wchar_t* name : kPlugins) objects.push_back(w[name]);
    for (duObject* object : objects) {
        ASSERT_NE(object, nullptr);
        SCOPED_TRACE(testing::Message() << "class " << std::string(object->GetClassName(),
                                                                    object->GetClassName() + wcslen(object->GetClassName())).c_str());
        ITypeInfo* info = nullptr;
        ASSERT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
        win32::com_ptr<ITypeInfo> owned;
        // GetTypeInfo hands over a reference of its own; attach takes it without adding another,
        // and it is released at the end of each round.
        owned.attach(info);
        win32::unique_bstr name;
        // MEMBERID_NIL asks for the name of the type itself instead of one of its members.
        ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr), S_OK);
        EXPECT_STREQ(name.get(), object->GetClassName());
    }
}

// Every function of every interface sits at the byte offset of its slot: the member id is the slot
// number, and the offset is the slot times the width of a table entry on this target.
TEST(AutomationTest, OffsetsAreSlotsTimesThePointerWidth) {
    const wchar_t* const classes[] = {L"duObject", L"duPlugin", L"duWindowManager", L"duResManager", L"duButton",
                                      L"duCheckBox", L"duProgress", L"duMenuItem"};
    for (const wchar_t* cls : classes) {
        ITypeInfo* info = FindTypeInfo(cls);
        ASSERT_NE(info, nullptr);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
        // The count is copied out first, because the attributes may not be read after
        // ReleaseTypeAttr.
        const WORD count = attr->cFuncs;
        info->ReleaseTypeAttr(attr);
        // Without this check a class with no functions would pass, as the loop would never run.
        EXPECT_GT(count, 0u);
        for (UINT i = 0; i < count; ++i) {
            FUNCDESC* desc = nullptr;
            ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
            // With 8-byte pointers the member id 10 must sit at offset 80, with 4-byte pointers at
            // 40. A mismatch is only recorded and does not end the test, so the description below
            // is still released.
            EXPECT_EQ(static_cast<size_t>(desc->oVft), static_cast<size_t>(desc->memid) * sizeof(void*));
            info->ReleaseFuncDesc(desc);
        }
    }
}

// A setter and a getter of duPlugin through automation against the direct call of the getter, on
// every kind of plugin: each class's table carries the common operations in the described slots.
TEST(AutomationTest, DescribedOffsetsCallTheOperationTheyName) {
    ControlWindow w(kWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    struct Pair {
        const wchar_t* setter;
        const wchar_t* getter;
        LONG value;
        // Wraps the getter so that those with another return type, such as GetState, can stand in
        // the same table.
        std::function<LONG(duPlugin*)> direct;
    };
    // The values differ from pair to pair, so a call that lands in a neighbouring slot shows up as
    // a wrong number.
    const std::vector<Pair> pairs = {
        {L"SetPosLeft", L"GetPosLeft", 11, [](duPlugin* p) { return p->GetPosLeft(); }},
        {L"SetPosTop", L"GetPosTop", 12, [](duPlugin* p) { return p->GetPosTop(); }},
        {L"SetPosRight", L"GetPosRight", 13, [](duPlugin* p) { return p->GetPosRight(); }},
        {L"SetPosBottom", L"GetPosBottom", 14, [](duPlugin* p) { return p->GetPosBottom(); }},
        {L"SetPosWidth", L"GetPosWidth", 15, [](duPlugin* p) { return p->GetPosWidth(); }},
        {L"SetPosHeight", L"GetPosHeight", 16, [](duPlugin* p) { return p->GetPosHeight(); }},
        {L"SetAlpha", L"GetAlpha", 17, [](duPlugin* p) { return p->GetAlpha(); }},
        {L"SetZorder", L"GetZorder", 18, [](duPlugin* p) { return p->GetZorder(); }},
        {L"SetSpare", L"GetSpare", 19, [](duPlugin* p) { return p->GetSpare(); }},
        {L"SetState", L"GetState", 2, [](duPlugin* p) { return static_cast<LONG>(p->GetState()); }},
    };
    for (const wchar_t* name : kPlugins) {
        duPlugin* plugin = w[name];
        ASSERT_NE(plugin, nullptr);
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)).c_str() << " "
                                            << std::string(pair.getter, pair.getter + wcslen(pair.getter)).c_str());
            Call set, get;
            Invoke(plugin, pair.setter, {Int(pair.value)}, &set);
            ASSERT_EQ(set.hr, S_OK);
            // An operation that returns nothing must leave the result empty and not put a stray
            // value into it.
            EXPECT_EQ(set.result.vt, VT_EMPTY);
            // Reading the value directly before going through automation tells a setter that
            // failed from a getter that failed.
            EXPECT_EQ(pair.direct(plugin), pair.value);
            Invoke(plugin, pair.getter, {}, &get);
            ASSERT_EQ(get.hr, S_OK);
            VARIANT asInt;
            VariantInit(&asInt);
            // The getters may declare different integer types, so the result is brought to VT_I4
            // before it is compared.
            ASSERT_EQ(VariantChangeType(&asInt, &get.result, 0, VT_I4), S_OK);
            EXPECT_EQ(asInt.lVal, pair.value);
        }
        // Texts, flags and links.
        Call getName, visible, parent;
        Invoke(plugin, L"GetName", {}, &getName);
        ASSERT_EQ(getName.hr, S_OK);
        // The type is asserted before the union is read: with any other type, bstrVal would be
        // taken from unrelated bits.
        ASSERT_EQ(getName.result.vt, VT_BSTR);
        EXPECT_STREQ(getName.result.bstrVal, name);
        Invoke(plugin, L"IsVisible", {}, &visible);
        ASSERT_EQ(visible.result.vt, VT_BOOL);
        EXPECT_EQ(visible.result.boolVal, VARIANT_TRUE);
        Invoke(plugin, L"GetParent", {}, &parent);
        ASSERT_EQ(parent.hr, S_OK);
        // The parent comes back as an object when there is one. For a plugin without a parent the
        // result is VT_NULL, not a VT_DISPATCH holding a null pointer.
        if (plugin->GetParent()) {
            ASSERT_EQ(parent.result.vt, VT_DISPATCH);
            EXPECT_EQ(parent.result.pdispVal, plugin->GetParent());
        } else {
            EXPECT_EQ(parent.result.vt, VT_NULL);
        }
    }

    // Operations of the controls' own, after the common ones.
    Call checked, tip, percent, count, path;
    Invoke(w[L"check"], L"SetChecked", {Bool(true)}, &checked);
    EXPECT_EQ(checked.hr, S_OK);
    EXPECT_TRUE(static_cast<duCheckBox*>(w[L"check"])->IsChecked());
    Invoke(w[L"button"], L"GetToolTip", {}, &tip);
    ASSERT_EQ(tip.result.vt, VT_BSTR);
    EXPECT_STREQ(tip.result.bstrVal, L"tip");
    // The double is narrowed to the float that the progress bar returns; 10.5 is exact in both, so
    // the comparison needs no tolerance.
    Invoke(w[L"progress"], L"SetProgressPos", {Double(10.5)}, &percent);
    EXPECT_EQ(percent.hr, S_OK);
    EXPECT_EQ(static_cast<duProgress*>(w[L"progress"])->GetProgressPos(), 10.5f);
    Invoke(w.style(), L"GetWindowCount", {}, &count);
    ASSERT_EQ(count.result.vt, VT_I4);
    EXPECT_EQ(count.result.lVal, 1);
    Invoke(w.style(), L"GetSkinPath", {}, &path);
    ASSERT_EQ(path.result.vt, VT_BSTR);
    EXPECT_STREQ(path.result.bstrVal, w.style()->GetSkinPath());
}

TEST(AutomationTest, ArgumentsAreCoercedOrRefused) {
    ControlWindow w(kWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* label = w[L"static"];

    // A number with a fraction becomes the declared integer, not the bits of a float.
    Call left;
    // Both cutting off the fraction and rounding a half to the even neighbour turn 10.5 into 10,
    // so this value does not settle which of the two applies.
    Invoke(label, L"SetPosLeft", {Double(10.5)}, &left);
    EXPECT_EQ(left.hr, S_OK);
    EXPECT_EQ(label->GetPosLeft(), 10);

    struct Case {
        const char* what;
        const wchar_t* name;
        std::vector<VARIANT> args;
        HRESULT expected;
    };
    // These two own the strings, while the VARIANTs below and their copies in the table only point
    // to them. The owners must outlive the loop, and the VARIANTs are never cleared.
    win32::unique_bstr number(SysAllocString(L"25"));
    win32::unique_bstr words(SysAllocString(L"not a number"));
    VARIANT numberText, wordsText;
    VariantInit(&numberText);
    numberText.vt = VT_BSTR;
    numberText.bstrVal = number.get();
    VariantInit(&wordsText);
    wordsText.vt = VT_BSTR;
    wordsText.bstrVal = words.get();
    // An automation object that is not one of the library's.
    win32::com_ptr<IDispatch> foreign;
    {
        ITypeInfo* info = FindTypeInfo(L"duPlugin");
        ASSERT_NE(info, nullptr);
        win32::com_ptr<IUnknown> standard;
        // Static, so that it outlives the dispatch object built around its address. The refused
        // call is not meant to reach it, so it needs no members.
        static struct Dummy {
        } dummy;
        // This object answers with the type information of duPlugin and must still be refused as a
        // plugin. Matching type information is therefore not enough to pass as one of the
        // library's objects.
        ASSERT_EQ(CreateStdDispatch(nullptr, &dummy, info, standard.put()), S_OK);
        foreign = standard.query<IDispatch>();
        ASSERT_TRUE(foreign);
    }
    // The order matters: the first row sets the top to 25 and the next two must fail. The check
    // for 25 after the loop then also proves that the refused calls changed nothing.
    const std::vector<Case> cases = {
        {"text holding a number", L"SetPosTop", {numberText}, S_OK},
        {"text holding words", L"SetPosTop", {wordsText}, DISP_E_TYPEMISMATCH},
        {"too few arguments", L"SetPosTop", {}, DISP_E_BADPARAMCOUNT},
        {"too many arguments", L"GetName", {Int(1)}, DISP_E_BADPARAMCOUNT},
        {"a foreign object for a plugin", L"SetParent", {Object(foreign.get())}, DISP_E_TYPEMISMATCH},
        {"a live plugin", L"SetNextSibling", {Object(w[L"inner"])}, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call call;
        Invoke(label, c.name, c.args, &call);
        EXPECT_EQ(call.hr, c.expected);
    }
    EXPECT_EQ(label->GetPosTop(), 25);
    EXPECT_EQ(label->GetNextSibling(), w[L"inner"]);

    // Names the type information does not have, and slots a script may not call.
    Call unknown;
    Invoke(label, L"NoSuchOperation", {}, &unknown);
    EXPECT_EQ(unknown.hr, DISP_E_UNKNOWNNAME);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    for (DISPID restricted : {7, 9999}) {  // the destructor's slot, a member id nothing has
        // Calls by number, without looking up a name first, because a caller can pass any id it
        // likes.
        EXPECT_EQ(label->Invoke(restricted, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
                  DISP_E_MEMBERNOTFOUND);
    }
}

// A page at the top of the address space, above 4 GB on the 64-bit target.
class HighPage {
public:
    // VirtualAlloc rounds the size up to whole pages. When it fails the pointer is null, so users
    // check get() before writing.
    explicit HighPage(size_t size = 65536)
        : page_(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE)) {}
    ~HighPage() {
        // MEM_RELEASE requires a size of 0 and the very address that VirtualAlloc returned.
        if (page_) VirtualFree(page_, 0, MEM_RELEASE);
    }
    // A copy would free the same page a second time.
    HighPage(const HighPage&) = delete;
    HighPage& operator=(const HighPage&) = delete;
    void* get() const { return page_; }
    // Hands the page to the caller, who must free it with VirtualFree; the destructor then finds
    // null and does nothing.
    void* release() { return std::exchange(page_, nullptr); }

private:
    void* page_;
};

// A static placed in a page of its own at the top of the address space.
class HighStatic final : public duStatic {
public:
    // Builds the object at the start of the page. Ownership passes from the guard to the object,
    // which gives the page back in DeleteThis; without release() the page would be freed on
    // return, with the object still in it.
    static duPluginBase* Create() {
        HighPage page(sizeof(HighStatic));
        if (!page.get()) return nullptr;
        return new (page.release()) HighStatic();
    }
    // The memory came from VirtualAlloc, so operator delete must not see it. The address is saved
    // first, the destructor runs while the page still exists, and then the page is freed. The
    // returned pointer serves only as a value and must not be followed.
    void* DeleteThis(unsigned int) override {
        void* self = this;
        this->~HighStatic();
        VirtualFree(self, 0, MEM_RELEASE);
        return self;
    }

private:
    // Private, so that code using this class cannot delete an object directly and skip the
    // matching VirtualFree.
    ~HighStatic() = default;
};

TEST(AutomationTest, PointersAndTextsAboveFourGigabytesKeepTheirWidth) {
    // The class must be known before the window is built, since the markup below uses it as a tag.
    ASSERT_TRUE(RegisterPluginClass(L"highstatic", &HighStatic::Create));
    // Declared before the window, so it is destroyed after it: the plugins go first and the class
    // name last. It also runs when an ASSERT leaves the test early.
    struct Unregister {
        ~Unregister() { UnregisterPluginClass(L"highstatic"); }
    } unregister;
    ControlWindow w(L"<duwindow name=\"main\" width=\"100\" height=\"50\">"
                    L" <highstatic name=\"high\" left=\"1\" top=\"1\" width=\"50\" height=\"20\">"
                    L"  <static name=\"child\" left=\"1\" top=\"1\" width=\"5\" height=\"5\"/>"
                    L" </highstatic>"
                    L"</duwindow>",
                    ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* high = w[L"high"];
    ASSERT_NE(high, nullptr);
    if (sizeof(void*) == 8) {
        // Ends the test if the object did not land high enough, as the checks below would then
        // prove nothing about the upper half of an address.
        ASSERT_GT(reinterpret_cast<UINT_PTR>(high), UINT_PTR{0xFFFFFFFF});
    }

    // The object itself is called at its own address, and returned pointers keep all their bits.
    Call name, parent;
    Invoke(high, L"GetName", {}, &name);
    ASSERT_EQ(name.hr, S_OK);
    EXPECT_STREQ(name.result.bstrVal, L"high");
    Invoke(w[L"child"], L"GetParent", {}, &parent);
    ASSERT_EQ(parent.result.vt, VT_DISPATCH);
    // A pointer cut to 32 bits on its way through the result would differ from the object's
    // address here.
    EXPECT_EQ(parent.result.pdispVal, static_cast<IDispatch*>(high));

    // An object argument above 4 GB.
    Call link;
    Invoke(w[L"child"], L"SetPreSibling", {Object(high)}, &link);
    EXPECT_EQ(link.hr, S_OK);
    EXPECT_EQ(w[L"child"]->GetPreSibling(), high);
    // Takes back the link that made the parent its own child's sibling, so that it is gone before
    // the window is torn down.
    w[L"child"]->SetPreSibling(nullptr);

    // A text above 4 GB: a BSTR laid out by hand in the high page (length prefix, characters, zero).
    HighPage textPage;
    ASSERT_NE(textPage.get(), nullptr);
    const wchar_t text[] = L"far away";
    auto* bytes = static_cast<BYTE*>(textPage.get());
    // The prefix of a BSTR counts bytes without the closing zero: 8 characters of 2 bytes give 16.
    const UINT32 length = sizeof text - sizeof(wchar_t);
    memcpy(bytes, &length, sizeof length);
    // Copies 18 bytes, the 16 of the text and its closing zero.
    memcpy(bytes + sizeof length, text, sizeof text);
    VARIANT distant;
    VariantInit(&distant);
    distant.vt = VT_BSTR;
    // A BSTR points at its first character, with the length in the 4 bytes before it. This one was
    // not allocated by SysAllocString, so it must not go to VariantClear; textPage frees the
    // memory.
    distant.bstrVal = reinterpret_cast<BSTR>(bytes + sizeof length);
    Call setText;
    Invoke(high, L"SetText", {distant}, &setText);
    EXPECT_EQ(setText.hr, S_OK);
    EXPECT_STREQ(high->GetText(), L"far away");
}

}  // namespace
