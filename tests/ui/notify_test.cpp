// A notification's parameters reach the host whole: on 64-bit Windows a parameter that carries an
// object (a list item, a tree node) keeps all of its pointer.
#include <gtest/gtest.h>

#include "controls/ControlSupport.h"
#include "skin_fixture.h"

namespace {

using skintest::AttachedSkin;
using skintest::Notification;
using skintest::SkinConfig;

// Pages at the top of the address space: above 4 GB on 64-bit Windows, where heaps and stacks would
// hide a pointer cut to 32 bits.
class HighPage {
public:
    HighPage() : page_(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE)) {}
    ~HighPage() {
        if (page_) VirtualFree(page_, 0, MEM_RELEASE);
    }
    HighPage(const HighPage&) = delete;
    HighPage& operator=(const HighPage&) = delete;
    void* get() const { return page_; }

private:
    void* page_;
};

TEST(NotifyTest, PointerParametersArriveWhole) {
    AttachedSkin skin(
        SkinConfig(L"<duwindow name=\"main\" width=\"100\" height=\"50\">"
                   L"<duwindow name=\"list\" width=\"10\" height=\"10\"/></duwindow>"));
    ASSERT_TRUE(skin.attached);
    HighPage item;
    ASSERT_NE(item.get(), nullptr);
    // On the 64-bit target the page lies above 4 GB, so a parameter cut to 32 bits shows. The 32-bit
    // target has no such address: there the test checks the plain round trip and the sign only.
    if (sizeof(void*) == 8) {
        ASSERT_GT(reinterpret_cast<UINT_PTR>(item.get()), UINT_PTR{0xFFFFFFFF});
    }

    const INT_PTR sent = reinterpret_cast<INT_PTR>(item.get());
    skin.window.answer = [sent](const Notification& n) -> LRESULT { return n.param1 == sent ? 1 : 2; };
    EXPECT_EQ(controls::Notify(skin[L"list"], DUM_LBEXSELCHANGED, sent, -1), 1);
    ASSERT_EQ(skin.window.notifications.size(), 1u);
    EXPECT_EQ(skin.window.notifications[0].param1, sent);
    EXPECT_EQ(skin.window.notifications[0].param2, -1);  // numbers keep their sign
}

}  // namespace
