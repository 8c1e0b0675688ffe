// The shared owners of Win32 handles and COM pointers (common/win32/Owners.h).
#include <win32/Owners.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- the generic owner, over a handle type whose closes are recorded -------------------------------

std::vector<int> closed;

// The policy that unique_any is built on, with plain ints as handles. Since 0 is the empty value,
// the tests use other numbers for handles, and each close is appended to the list so that both
// count and order can be checked.
struct RecordedTraits {
    using handle_type = int;
    static constexpr int empty() noexcept { return 0; }
    static bool is_valid(int handle) noexcept { return handle != 0; }
    static void close(int handle) noexcept { closed.push_back(handle); }
};
using RecordedOwner = win32::unique_any<RecordedTraits>;

class UniqueAny : public ::testing::Test {
protected:
    // The list outlives a test, and an owner that ends with its test still adds to it, as handle 4
    // does in the put() test; without this the next test would start with that entry.
    void SetUp() override { closed.clear(); }
};

TEST_F(UniqueAny, ClosesOnceAndOnlyWhatItStillHolds) {
    {
        RecordedOwner owner(7);
        // Closing here would leave the owner holding a dead handle, which it would then close a
        // second time.
        owner.reset(7);  // the same handle again: still open
        EXPECT_TRUE(closed.empty());
        owner.reset(8);
        EXPECT_EQ(std::vector<int>{7}, closed);
        EXPECT_EQ(8, owner.release());  // given up: not closed at the end of the scope
        EXPECT_FALSE(owner);
    }
    // Handle 8 is absent because release() ended the ownership, and 7 appears once.
    EXPECT_EQ(std::vector<int>{7}, closed);
}

// Handle 1 travels from source to target to other. Handle 2 is closed when other takes over 1, and
// 1 only when other itself ends, which gives the list 2, 1; the emptied owners add nothing.
TEST_F(UniqueAny, MoveLeavesTheSourceEmptyAndClosesTheTargetsOldHandle) {
    {
        RecordedOwner source(1);
        RecordedOwner target(std::move(source));
        EXPECT_FALSE(source);
        EXPECT_EQ(0, source.get());
        EXPECT_EQ(1, target.get());

        RecordedOwner other(2);
        other = std::move(target);
        EXPECT_EQ(std::vector<int>{2}, closed);
        EXPECT_FALSE(target);
        EXPECT_EQ(1, other.get());

        other = std::move(other);  // moving onto itself keeps the handle
        EXPECT_EQ(1, other.get());
    }
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{2, 1}), closed);
}

// put() is for functions that write a handle through a pointer. Such a write replaces the value
// unseen, so the old handle has to be closed first or it would leak. What is written to the slot
// then belongs to the owner.
TEST_F(UniqueAny, PutClosesTheOldHandleBeforeGivingTheSlot) {
    RecordedOwner owner(3);
    int* slot = owner.put();
    EXPECT_EQ(std::vector<int>{3}, closed);
    EXPECT_EQ(0, *slot);
    *slot = 4;
    EXPECT_EQ(4, owner.get());
}

// ---- kernel, find and GDI owners on real handles ---------------------------------------------------

bool IsOpenHandle(HANDLE handle) {
    DWORD flags = 0;
    // The call fails for a value that is not an open handle. Windows may give a closed value to a
    // new handle, so the answer means something only until the next handle is created.
    return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(UniqueHandle, NullAndInvalidHandleValueAreBothEmpty) {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, most other functions with null.
    win32::unique_handle failedOpen(CreateFileW(L"Z:\\no\\such\\folder\\file.bin", GENERIC_READ, 0, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
    // get() still returns the raw value that was stored; only the test for validity treats it as
    // empty. reset() then replaces it with null.
    EXPECT_EQ(INVALID_HANDLE_VALUE, failedOpen.get());
    EXPECT_FALSE(failedOpen);
    EXPECT_FALSE(win32::unique_handle());
    failedOpen.reset();
    EXPECT_EQ(nullptr, failedOpen.get());
}

TEST(UniqueHandle, ClosesTheHandleItOwnsAndNoOther) {
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(event);
    {
        win32::unique_handle owner(event);
        win32::unique_handle moved(std::move(owner));
        EXPECT_TRUE(IsOpenHandle(event));
    }
    // Checked before the next event is created, since that one could receive the same handle value
    // and make this one look open.
    EXPECT_FALSE(IsOpenHandle(event));

    const HANDLE kept = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(kept);
    { win32::unique_handle owner(kept); (void)owner.release(); }
    EXPECT_TRUE(IsOpenHandle(kept));
    // Takes the released event back so that the test does not leak it.
    win32::unique_handle cleanup(kept);
}

TEST(UniqueFind, AFailedSearchIsEmpty) {
    WIN32_FIND_DATAW entry;
    // FindFirstFileW also fails with INVALID_HANDLE_VALUE, but its handles need FindClose instead
    // of CloseHandle, hence an owner type of their own.
    const win32::unique_find missing(FindFirstFileW(L"Z:\\no\\such\\folder\\*", &entry));
    EXPECT_FALSE(missing);
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const win32::unique_find found(FindFirstFileW((std::wstring(system) + L"\\*").c_str(), &entry));
    EXPECT_TRUE(found);
}

TEST(SelectObject, PutsThePreviousObjectBackAtTheEndOfTheScope) {
    const win32::memory_dc dc;
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
    const win32::unique_hbitmap bitmap(CreateCompatibleBitmap(dc.get(), 4, 4));
    ASSERT_TRUE(bitmap);
    {
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // selection has to end before the bitmap's owner does. The inner scope ensures that.
        const win32::select_object selected(dc.get(), bitmap.get());
        EXPECT_EQ(bitmap.get(), GetCurrentObject(dc.get(), OBJ_BITMAP));
    }
    EXPECT_EQ(original, GetCurrentObject(dc.get(), OBJ_BITMAP));
}

TEST(GlobalLock, GivesNoBytesForNoBlock) {
    const win32::global_lock none(nullptr);
    EXPECT_EQ(nullptr, none.bytes());
    const win32::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, 16));
    ASSERT_TRUE(block);
    // Declared after the block, so it is destroyed first and the memory is unlocked before it is
    // freed.
    const win32::global_lock lock(block.get());
    EXPECT_NE(nullptr, lock.bytes());
}

// ---- com_ptr ----------------------------------------------------------------------------------------

// An object that counts its references and has no interface but IUnknown.
class Counted : public IUnknown {
public:
    ULONG references = 1;  // the creator's
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The out-pointer is already null here, as COM requires of a failed query.
        if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Does not delete at zero, so the tests can keep these objects on the stack and still read the
    // count afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

// Returns the object through an out-parameter with a new reference, as COM functions do.
HRESULT Create(Counted& object, IUnknown** out) {
    object.AddRef();
    *out = &object;
    return S_OK;
}

// The first object goes from 1 to 2 in Create and back to 1 when put() is called again. Without
// that release, the second Create would overwrite the pointer and the first reference would be
// lost.
TEST(ComPtr, OutParameterAddressReleasesTheOldReference) {
    Counted first, second;
    win32::com_ptr<IUnknown> pointer;
    ASSERT_EQ(S_OK, Create(first, pointer.put()));
    EXPECT_EQ(2u, first.references);
    ASSERT_EQ(S_OK, Create(second, pointer.put()));
    EXPECT_EQ(1u, first.references);
    EXPECT_EQ(2u, second.references);
    pointer.reset();
    EXPECT_EQ(1u, second.references);
    EXPECT_FALSE(pointer);
}

// The count goes to 2 with the copy and stays there through the move, the assignment and detach().
TEST(ComPtr, CopiesAddAReferenceMovesAndAttachDoNot) {
    Counted object;
    {
        win32::com_ptr<IUnknown> first;
        first.attach(&object);  // takes over the creator's reference
        EXPECT_EQ(1u, object.references);
        win32::com_ptr<IUnknown> copy = first;
        EXPECT_EQ(2u, object.references);
        win32::com_ptr<IUnknown> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(2u, object.references);
        moved = first;  // assigning the same object keeps the count
        EXPECT_EQ(2u, object.references);
        IUnknown* detached = first.detach();
        EXPECT_EQ(&object, detached);
        EXPECT_EQ(2u, object.references);
        // detach() handed its reference to the raw pointer, so it is released by hand, 2 to 1; the
        // end of the scope drops the one in moved, 1 to 0.
        detached->Release();
    }
    EXPECT_EQ(0u, object.references);
}

TEST(ComPtr, QueryForAnInterfaceTheObjectLacksIsEmpty) {
    Counted object;
    // Unlike attach(), this constructor adds a reference of its own to the creator's.
    win32::com_ptr<IUnknown> pointer(&object);
    EXPECT_EQ(2u, object.references);
    EXPECT_FALSE(pointer.query<IStream>());
    const win32::com_ptr<IUnknown> same = pointer.query<IUnknown>();
    EXPECT_EQ(&object, same.get());
    // The creator, pointer and same hold one each; the failed query for IStream left the count
    // alone.
    EXPECT_EQ(3u, object.references);
}

}  // namespace
