// Loading skins from a folder, a zip file and a zip archive in memory; the skin document's rules;
// reading skin files through OpenFile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/duPluginBase.h"
#include "core/duResManager.h"
#include "core/duResource.h"
#include "skin_fixture.h"

namespace {

using skintest::AttachedSkin;
using skintest::HostWindow;
using skintest::MemorySkin;
using skintest::SkinConfig;
using skintest::StylePtr;
using skintest::TraceRecorder;

// A root named "main", which is the name the tests attach by, with one child whose presence shows
// that the whole tree was read and not just the window found.
const wchar_t kWindow[] = L"<duwindow name=\"main\" width=\"100\" height=\"50\"><duwindow name=\"child\"/></duwindow>";

// Gives the bytes of a config.xml as the reader expects them: UTF-16 with a byte-order mark, which
// Utf16Le writes unless told not to.
std::string Config(const std::wstring& windows = kWindow) {
    return Utf16Le(SkinConfig(windows));
}

// Converts to the ANSI code page for the A variants of the loaders. The buffer allows two bytes a
// character for double-byte code pages. A character with no ANSI form would be replaced, so the
// temporary folder's path has to be expressible in that code page.
std::string NarrowPath(const std::wstring& path) {
    char buffer[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

// True when a window attached to the style has the plugin "child".
bool AttachesWithChild(duWindowManager* style) {
    // The host window is local, so a style can be probed again and again without one probe seeing
    // the plugins of another.
    HostWindow window;
    // The order matters: a null style, such as a failed load returns, gives false before it is
    // used, and the name lookup needs a window that is already attached.
    return style && WindowManager_Attach(style, window.hwnd(), L"main") && GetPluginByName(window.hwnd(), L"child");
}

// The size of a skin file as its stream reports it, or -1 when OpenFile refuses it.
long long StreamSize(duWindowManager* style, const wchar_t* name) {
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    if (!style->OpenFile(name, &block, &stream)) {
        // A refusal must leave both outputs null, so that a caller has nothing to release and
        // cannot mistake a leftover pointer for a file.
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(stream, nullptr);
        return -1;
    }
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    // Block and stream came from one OpenFile and go back together. The size was copied into stat
    // before, so it can still be read afterwards.
    style->CloseFile(block, stream);
    return static_cast<long long>(stat.cbSize.QuadPart);
}

TEST(LoaderTest, FolderSkinFromThePathOfAnyFileInIt) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / L"config.xml", Config()));
    ASSERT_TRUE(WriteBytes(dir / L"back.png", "12345"));

    // No anything.txt is ever written: the loader takes the folder part of the path and looks for
    // config.xml there, whatever file name it was given.
    StylePtr style(LoadStyleW((dir / L"anything.txt").c_str()));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(std::wstring(style->GetSkinPath()), dir.path());
    EXPECT_NE(style->GetResManager(), nullptr);
    EXPECT_TRUE(AttachesWithChild(style.get()));
    EXPECT_EQ(StreamSize(style.get(), L"back.png"), 5);
    EXPECT_EQ(StreamSize(style.get(), L"missing.png"), -1);

    // The ANSI entry point has to reach the same folder and build the same tree.
    StylePtr ansi(LoadStyleA(NarrowPath(dir / L"config.xml").c_str()));
    EXPECT_TRUE(AttachesWithChild(ansi.get()));
}

// The skin lives in a subfolder and secret.txt one level above it. Since that file exists, a size
// of -1 means that the path was refused, not that nothing was there.
TEST(LoaderTest, FolderSkinReadsOnlyFilesInItsFolder) {
    TempDir dir;
    CreateDirectoryW((dir / L"skin").c_str(), nullptr);
    CreateDirectoryW((dir / L"skin\\sub").c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(dir / L"skin\\config.xml", Config()));
    ASSERT_TRUE(WriteBytes(dir / L"skin\\sub\\pic.txt", "123"));
    ASSERT_TRUE(WriteBytes(dir / L"secret.txt", "secret"));
    StylePtr style(LoadStyleW((dir / L"skin\\config.xml").c_str()));
    ASSERT_NE(style, nullptr);

    // A ".." is not refused as such; what counts is where the path ends. "sub\..\sub\.\pic.txt"
    // goes down, up and down again and stays inside, while "sub\..\..\secret.txt" goes one down
    // and two up and ends outside. In the last case substr(3) drops the drive, its colon and the
    // backslash, so C:\t\secret.txt becomes \t\secret.txt.
    const struct {
        std::wstring name;
        long long size;
    } cases[] = {
        {L"sub\\pic.txt", 3},
        {L"sub/pic.txt", 3},
        {L".\\sub\\\\pic.txt", 3},
        {L"sub\\..\\sub\\.\\pic.txt", 3},
        {L"..\\secret.txt", -1},
        {L"../secret.txt", -1},
        {L"sub\\..\\..\\secret.txt", -1},
        {dir / L"secret.txt", -1},  // absolute, with its drive
        {L"\\" + (dir / L"secret.txt").substr(3), -1},  // from the root of the drive
    };
    for (const auto& c : cases) EXPECT_EQ(StreamSize(style.get(), c.name.c_str()), c.size) << c.name;

    // The refusal is traced with the name, for the skin's author.
    TraceRecorder trace;
    // The recorder is created after the loop above, so the last message it holds belongs to this
    // refusal and not to one of the table's.
    EXPECT_EQ(StreamSize(style.get(), L"..\\secret.txt"), -1);
    ASSERT_FALSE(trace.Messages().empty());
    EXPECT_NE(trace.Messages().back().find(L"..\\secret.txt"), std::wstring::npos);
}

// Loading from a path gives null on failure, never a half-made style; a bare file name is not
// looked up in the current folder.
TEST(LoaderTest, FolderSkinFailures) {
    TempDir empty;
    EXPECT_EQ(LoadStyleW((empty / L"config.xml").c_str()), nullptr);  // no config.xml
    EXPECT_EQ(LoadStyleW(L"config.xml"), nullptr);                    // no folder part
    EXPECT_EQ(LoadStyleW(nullptr), nullptr);
    EXPECT_EQ(LoadStyleW(L""), nullptr);
    EXPECT_EQ(LoadStyleA(nullptr), nullptr);
    EXPECT_EQ(LoadStyleA(""), nullptr);
}

TEST(LoaderTest, ZipFileSkins) {
    TempDir dir;
    const std::wstring zip = dir / L"skin.zip";
    // The entry is stored with mixed case and a forward slash, so the lookups below differ from it
    // in both.
    ASSERT_TRUE(WriteTestZip(zip, {{"config.xml", Config()}, {"Images/Back.PNG", "png!"}}));

    StylePtr wide(LoadStyleZipW(zip.c_str(), nullptr));
    ASSERT_NE(wide, nullptr);
    // For a zip file the skin path is the folder that holds the archive, not the archive itself.
    EXPECT_EQ(std::wstring(wide->GetSkinPath()), dir.path());
    EXPECT_TRUE(AttachesWithChild(wide.get()));
    // Entries are found ignoring case, with backslashes read as slashes.
    EXPECT_EQ(StreamSize(wide.get(), L"images\\back.png"), 4);
    EXPECT_EQ(StreamSize(wide.get(), L"IMAGES/BACK.png"), 4);
    // The entry's whole path in the archive has to match; the file name alone does not find it.
    EXPECT_EQ(StreamSize(wide.get(), L"back.png"), -1);
    EXPECT_EQ(StreamSize(wide.get(), L"images\\\x4E0B.png"), -1);  // no ANSI form here: not found

    StylePtr ansi(LoadStyleZipA(NarrowPath(zip).c_str(), nullptr));
    EXPECT_TRUE(AttachesWithChild(ansi.get()));
    // The second argument has no bearing on the result here: the path of the archive alone decides
    // what is loaded.
    StylePtr resource(LoadResourceStyleZipW(zip.c_str(), L"ignored", nullptr));
    EXPECT_TRUE(AttachesWithChild(resource.get()));
}

TEST(LoaderTest, ZipFileFailures) {
    TempDir dir;
    // 300 bytes are more than the 22 of a zip's end record, so the file is refused for its content
    // and not for being too short.
    ASSERT_TRUE(WriteBytes(dir / L"garbage.zip", std::string(300, 'g')));
    // The archive is sound and its entry holds a valid document, but under another name. From a
    // file this is a failed load, whereas LoadStyleZipMemory returns a style for such an archive.
    ASSERT_TRUE(WriteTestZip(dir / L"noconfig.zip", {{"other.xml", Config()}}));
    EXPECT_EQ(LoadStyleZipW((dir / L"missing.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(LoadStyleZipW((dir / L"garbage.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(LoadStyleZipW((dir / L"noconfig.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(LoadStyleZipW(dir.path().c_str(), nullptr), nullptr);  // a folder is not a zip file
    EXPECT_EQ(LoadStyleZipW(nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadStyleZipA(nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadResourceStyleZipW(L"", nullptr, nullptr), nullptr);
}

TEST(LoaderTest, PasswordProtectedArchives) {
    TempDir dir;
    const std::wstring locked = dir / L"locked.zip";
    const std::wstring plain = dir / L"plain.zip";
    // The password covers both entries, so config.xml itself cannot be read without it.
    ASSERT_TRUE(WriteTestZip(locked, {{"config.xml", Config()}, {"a.txt", "secret"}}, "pa55"));
    ASSERT_TRUE(WriteTestZip(plain, {{"config.xml", Config()}}));

    StylePtr style(LoadStyleZipW(locked.c_str(), "pa55"));
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(AttachesWithChild(style.get()));
    // 6 is the length of the plain text "secret": the stream holds the decrypted file without
    // anything the encryption added.
    EXPECT_EQ(StreamSize(style.get(), L"a.txt"), 6);

    // With a wrong or absent password config.xml is unreadable, which fails the load as a whole
    // instead of giving a style whose files cannot be opened.
    EXPECT_EQ(LoadStyleZipW(locked.c_str(), "wrong"), nullptr);
    EXPECT_EQ(LoadStyleZipW(locked.c_str(), nullptr), nullptr);
    // A password does not get in the way of entries stored without one.
    StylePtr unlocked(LoadStyleZipW(plain.c_str(), "pa55"));
    EXPECT_TRUE(AttachesWithChild(unlocked.get()));
}

TEST(LoaderTest, MemorySkins) {
    MemorySkin skin(SkinConfig(kWindow), {{"sub/empty.bin", ""}, {"DirectUI.js", Utf16Le(L"var x = 1;")}});
    ASSERT_NE(skin.style(), nullptr);
    // An archive in memory has no folder, so a fixed text stands in for the path.
    EXPECT_STREQ(skin.style()->GetSkinPath(), L"Memory\\");
    EXPECT_TRUE(AttachesWithChild(skin.style()));
    // An empty file is still a file: it opens with size 0, which callers must keep apart from the
    // -1 of a refusal.
    EXPECT_EQ(StreamSize(skin.style(), L"sub\\EMPTY.bin"), 0);
    HGLOBAL block = nullptr;
    // The call is refused when it has nowhere to put the result, and the next one because it names
    // no file. The stream is optional, as the block-only call below shows.
    EXPECT_FALSE(skin.style()->OpenFile(L"config.xml", nullptr, nullptr));
    EXPECT_FALSE(skin.style()->OpenFile(nullptr, &block, nullptr));
    ASSERT_TRUE(skin.style()->OpenFile(L"config.xml", &block, nullptr));  // the block alone
    // GlobalSize may report more than was asked for, so this is a lower bound: at least the two
    // bytes of the byte-order mark.
    EXPECT_GE(GlobalSize(block), 2u);
    // CloseFile has to accept a null stream, to match an OpenFile that asked for the block alone.
    skin.style()->CloseFile(block, nullptr);
}

TEST(LoaderTest, MemoryArchiveThatIsNoSkinStillGivesAStyle) {
    const std::string garbage(1000, 'x');
    StylePtr style(LoadStyleZipMemory(garbage.data(), static_cast<int>(garbage.size())));
    // Unlike the loaders that take a path, this one returns a style even for bytes that are no
    // archive. Callers learn of the failure when a file does not open or a window does not attach,
    // so a non-null result does not prove that there is a skin.
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(StreamSize(style.get(), L"config.xml"), -1);
    HostWindow window;
    EXPECT_FALSE(WindowManager_Attach(style.get(), window.hwnd(), L"main"));

    const std::string noConfig = MakeTestZip({{"readme.txt", "hi"}});
    StylePtr empty(LoadStyleZipMemory(noConfig.data(), static_cast<int>(noConfig.size())));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(StreamSize(empty.get(), L"readme.txt"), 2);  // the archive is open, only the skin failed
    EXPECT_FALSE(WindowManager_Attach(empty.get(), window.hwnd(), L"main"));

    // A null pointer or a length of zero or less is the exception: there is nothing to open, and
    // no style is made.
    EXPECT_EQ(LoadStyleZipMemory(nullptr, 10), nullptr);
    EXPECT_EQ(LoadStyleZipMemory(garbage.data(), 0), nullptr);
    EXPECT_EQ(LoadStyleZipMemory(garbage.data(), -5), nullptr);
}

// config.xml variations in a folder skin: loads (true) or not.
TEST(LoaderTest, DocumentRules) {
    const std::wstring good = SkinConfig(kWindow);
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    };
    // The reader drops the first two bytes unseen and takes the rest as little-endian 16-bit
    // characters. Without a mark the "<" is therefore lost, a leading blank can be lost
    // harmlessly, and even FE FF loads. In the utf-8 case the bytes 3C 64 of "<d" after the
    // skipped pair become the single character 0x643C, so no element is found. Unlike plugin tags,
    // directui and theme must match in case, and theme must lie inside directui.
    const Case cases[] = {
        {"with byte-order mark", Utf16Le(good), true},
        {"without byte-order mark the first character is lost", Utf16Le(good, false), false},
        {"without byte-order mark but a leading blank", Utf16Le(L" " + good, false), true},
        {"any two leading bytes are skipped", "\xFE\xFF" + Utf16Le(good, false), true},
        {"truncated", Utf16Le(good.substr(0, good.size() / 2)), false},
        {"odd trailing byte", Utf16Le(good) + "\x01", true},
        {"text stops at a null character", Utf16Le(good + std::wstring(1, L'\0') + L"<garbage"), true},
        {"empty", "", false},
        {"one byte", "\xFF", false},
        {"not XML", Utf16Le(L"hello"), false},
        {"no theme", Utf16Le(L"<directui><ducontrol>" + std::wstring(kWindow) + L"</ducontrol></directui>"), false},
        {"Theme is not theme", Utf16Le(L"<directui><Theme/></directui>"), false},
        {"DirectUI is not directui", Utf16Le(L"<DirectUI><theme/></DirectUI>"), false},
        {"theme outside directui", Utf16Le(L"<theme/><directui/>"), false},
        {"utf-8 bytes", "\xEF\xBB<directui><theme/></directui>", false},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that a config.xml from the case before cannot be loaded
        // by mistake.
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir / L"config.xml", c.bytes));
        StylePtr style(LoadStyleW((dir / L"config.xml").c_str()));
        EXPECT_EQ(style != nullptr, c.loads) << c.what;
    }
}

TEST(LoaderTest, DamagedEntriesAreNotHandedOut) {
    // a.txt comes first so that its place is known: a local header of 30 bytes and a name of 5 put
    // its data at offset 35 if there is no extra field, and byte 45 falls within it. The long run
    // of one letter is there to be compressed.
    std::string archive = MakeTestZip({{"a.txt", std::string(4000, 'a') + "tail"}, {"config.xml", Config()}});
    ASSERT_GT(archive.size(), 60u);
    archive[45] = static_cast<char>(archive[45] ^ 0x55);  // inside a.txt's compressed data
    StylePtr style(LoadStyleZipMemory(archive.data(), static_cast<int>(archive.size())));
    ASSERT_NE(style, nullptr);
    // The damaged entry is refused altogether; no partly unpacked content reaches the caller. The
    // next check shows that the damage stays with this entry and config.xml remains readable.
    EXPECT_EQ(StreamSize(style.get(), L"a.txt"), -1);
    EXPECT_TRUE(AttachesWithChild(style.get()));
}

// Element nesting: a usual depth loads; a document nested deep enough to exhaust the reader's stack
// is refused as a whole.
TEST(LoaderTest, DeeplyNestedDocuments) {
    // The nesting limit lies between the first two depths. 50000 is the depth at which a reader
    // that recursed without a limit would run out of stack, so here it matters that the call
    // returns at all.
    for (const int depth : {200, 300, 50000}) {
        std::wstring windows = L"<duwindow name=\"main\" width=\"10\" height=\"10\">";
        for (int i = 0; i < depth; ++i)
            windows += L"<duwindow name=\"n" + std::to_wstring(i) + L"\" >";
        for (int i = 0; i < depth; ++i)
            windows += L"</duwindow>";
        windows += L"</duwindow>";
        MemorySkin skin(SkinConfig(windows));
        // A refused document still gives a style when loaded from memory, so the refusal shows
        // only when attaching.
        ASSERT_NE(skin.style(), nullptr);
        HostWindow window;
        const bool attached = WindowManager_Attach(skin.style(), window.hwnd(), L"main");
        EXPECT_EQ(attached, depth == 200) << depth;
        if (attached) {
            // The names count from n0, so n199 is the innermost of 200 elements; finding it shows
            // that the chain was read to its end.
            EXPECT_NE(GetPluginByName(window.hwnd(), L"n199"), nullptr);
        }
    }
}

TEST(LoaderTest, WindowsAndPluginsAreFoundByTheirExactNames) {
    const std::wstring windows =
        L"<duwindow name=\"Main\" width=\"10\" height=\"10\"/>"
        L"<DuWindow name=\"main\"/>"  // a structural name: not a window
        L"<duwindow name=\"main\" width=\"10\" height=\"10\">"
        L" <DUWINDOW name=\"upper\"/>"  // a plugin tag: found ignoring case
        L" <nosuchcontrol name=\"unknown\"><duwindow name=\"lost\"/></nosuchcontrol>"
        L" <!-- a comment --> some text"
        L" <duwindow name=\"&#x5FAE;\x4E0B&#x20BB7;\"/>"
        L"</duwindow>";
    AttachedSkin skin(SkinConfig(windows));
    ASSERT_TRUE(skin.attached);
    EXPECT_STREQ(skin[L"main"]->GetName(), L"main");
    // The DuWindow element of the same name has no width, so a width of 10 tells that it was
    // passed over and the right element was read.
    EXPECT_EQ(skin[L"main"]->GetPosWidth(), 10);
    ASSERT_NE(skin[L"upper"], nullptr);
    // The type keeps the tag as the skin spells it, while the class name is the class's own
    // spelling. Code that compares types must allow for the case.
    EXPECT_STREQ(skin[L"upper"]->GetType(), L"DUWINDOW");
    EXPECT_STREQ(skin[L"upper"]->GetClassName(), L"duWindow");
    EXPECT_EQ(skin[L"unknown"], nullptr);
    EXPECT_EQ(skin[L"lost"], nullptr);                      // the unknown element's subtree is skipped
    // The reference &#x20BB7; lies beyond 16 bits and becomes a pair: 0x20BB7 - 0x10000 = 0x10BB7,
    // whose upper ten bits 0x42 give D842 and whose lower ten bits 0x3B7 give DFB7.
    EXPECT_NE(skin[L"\x5FAE\x4E0B\xD842\xDFB7"], nullptr);  // non-ASCII names survive, surrogates too
    // "Main" exists in the document, but as another window: the lookup is confined to this
    // window's plugins and minds the case.
    EXPECT_EQ(skin[L"Main"], nullptr);

    HostWindow other;
    EXPECT_FALSE(WindowManager_Attach(skin.skin.style(), other.hwnd(), L"nosuchwindow"));
    EXPECT_EQ(GetPropW(other.hwnd(), L"SYSPLUGIN"), nullptr);  // left untouched
    // The failed attempt must not spoil the window, which can still be attached. The same style
    // now serves two windows at once.
    EXPECT_TRUE(WindowManager_Attach(skin.skin.style(), other.hwnd(), L"Main"));
}

// Resources are there as soon as the style is loaded; no window has to be attached first. They are
// looked up by name and kind together.
TEST(LoaderTest, ThemeGoesToTheResources) {
    const std::wstring theme =
        L"<theme><dsfont><font name=\"default\" fontface=\"&#x5B8B;&#x4F53;\" height=\"12\"/></dsfont></theme>";
    MemorySkin skin(SkinConfig(kWindow, theme));
    ASSERT_NE(skin.style(), nullptr);
    duResManager* resources = skin.style()->GetResManager();
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(resources->GetResObj(L"default", DURES_FONT), nullptr);
}

// Called by GDI for each font listed; the LPARAM carries the address of the caller's flag. A part
// of the name is enough, so variants of the face count too. Returning nonzero keeps the listing
// going, and a flag once set stays set.
int CALLBACK NoteFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    if (wcsstr(font->lfFaceName, L"\x5FAE\x8F6F\x96C5\x9ED1")) *reinterpret_cast<bool*>(found) = true;
    return 1;
}

// Without the skins' UI face installed, fonts of other weights fall back to regular weight.
TEST(LoaderTest, FontWeightsFollowTheInstalledFaces) {
    bool installed = false;
    HDC screen = GetDC(nullptr);
    LOGFONTW all{};
    // DEFAULT_CHARSET lists the fonts of every character set; left at zero, the field would mean
    // ANSI_CHARSET and narrow the search.
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(screen, &all, NoteFace, reinterpret_cast<LPARAM>(&installed), 0);
    ReleaseDC(nullptr, screen);

    const std::wstring theme =
        L"<theme><dsfont><font name=\"bold\" fontface=\"Tahoma\" height=\"12\" weight=\"700\"/></dsfont></theme>";
    MemorySkin skin(SkinConfig(kWindow, theme));
    ASSERT_NE(skin.style(), nullptr);
    auto* font = static_cast<duFont*>(skin.style()->GetResManager()->GetResObj(L"bold", DURES_FONT));
    ASSERT_NE(font, nullptr);
    // The expected weight depends on the machine. The font asks for Tahoma at 700, yet what
    // decides is whether the other face is installed: if it is, 700 stays, otherwise it becomes
    // 400.
    EXPECT_EQ(font->GetWeight(), installed ? 700 : 400) << (installed ? "face installed" : "face missing");
}

TEST(LoaderTest, ChangeSkinReplacesDocumentAndResources) {
    const std::wstring themeA = L"<theme><dsfont><font name=\"a\" height=\"12\"/></dsfont></theme>";
    const std::wstring themeB = L"<theme><dsfont><font name=\"b\" height=\"12\"/></dsfont></theme>";
    const std::wstring onlyInB = L"<duwindow name=\"second\" width=\"10\" height=\"10\"/>";
    // Folder noScript holds a valid document and lacks just DirectUI.js, so its refusal can be put
    // down to the missing script. LoadStyleW makes no such demand, as folder a shows.
    TempDir a, b, noScript;
    ASSERT_TRUE(WriteBytes(a / L"config.xml", Utf16Le(SkinConfig(kWindow, themeA))));
    ASSERT_TRUE(WriteBytes(b / L"config.xml", Utf16Le(SkinConfig(std::wstring(kWindow) + onlyInB, themeB))));
    ASSERT_TRUE(WriteBytes(b / L"DirectUI.js", Utf16Le(L"var x = 1;")));
    ASSERT_TRUE(WriteBytes(noScript / L"config.xml", Utf16Le(SkinConfig(kWindow, themeB))));

    StylePtr style(LoadStyleW((a / L"config.xml").c_str()));
    ASSERT_NE(style, nullptr);
    HostWindow window;
    ASSERT_TRUE(WindowManager_Attach(style.get(), window.hwnd(), L"main"));
    // Taken before the change, to check later that plugins already created outlive the document
    // they were read from.
    duPlugin* child = GetPluginByName(window.hwnd(), L"child");

    // Refused changes leave everything as it was.
    EXPECT_FALSE(style->ChangeSkin((noScript / L"config.xml").c_str()));  // no DirectUI.js
    EXPECT_FALSE(style->ChangeSkin((a / L"missing.xml").c_str()));
    EXPECT_FALSE(style->ChangeSkin(nullptr));
    EXPECT_EQ(std::wstring(style->GetSkinPath()), a.path());
    EXPECT_NE(style->GetResManager()->GetResObj(L"a", DURES_FONT), nullptr);

    ASSERT_TRUE(style->ChangeSkin((b / L"config.xml").c_str()));
    EXPECT_EQ(std::wstring(style->GetSkinPath()), b.path());
    // The resources are replaced, not merged: names known only to the old theme are gone after the
    // change.
    EXPECT_EQ(style->GetResManager()->GetResObj(L"a", DURES_FONT), nullptr);
    EXPECT_NE(style->GetResManager()->GetResObj(L"b", DURES_FONT), nullptr);
    // The window keeps its plugins; plugins read from the old document can still be copied.
    EXPECT_TRUE(Plugin_IsValid(child));
    // Copying a plugin made before the change must still work, so whatever a copy needs from the
    // old document has to stay usable after the new one is in place.
    EXPECT_NE(Plugin_Clone(child, GetPluginByName(window.hwnd(), L"main"), nullptr, 1), nullptr);
    HostWindow second;
    // Window "second" is defined in the new document alone, so attaching it proves that later
    // windows are read from there.
    EXPECT_TRUE(WindowManager_Attach(style.get(), second.hwnd(), L"second"));
}

TEST(LoaderTest, OperationsOfferedToScripts) {
    AttachedSkin skin(SkinConfig(kWindow));
    ASSERT_TRUE(skin.attached);
    duWindowManager* style = skin.skin.style();
    EXPECT_EQ(style->Reserved(1, 2, 3), 0);
    EXPECT_FALSE(style->CallScript(L"anything", 0, nullptr));  // no script runs
    // (Parenthesised: wingdi.h has macros of these names.)
    EXPECT_EQ((style->GetRValue)(RGB(1, 2, 3)), 1);
    EXPECT_EQ((style->GetGValue)(RGB(1, 2, 3)), 2);
    EXPECT_EQ((style->GetBValue)(RGB(1, 2, 3)), 3);

    // Windows are named by their root plugin.
    EXPECT_TRUE(style->SetWindowPos(L"main", 7, 8, 120, 60));
    RECT rect{};
    GetWindowRect(skin.window.hwnd(), &rect);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.right - rect.left, 120);
    EXPECT_TRUE(style->ShowWindow(L"main", SW_SHOWNOACTIVATE));
    EXPECT_TRUE(IsWindowVisible(skin.window.hwnd()));
    EXPECT_FALSE(style->ShowWindow(L"nosuchwindow", SW_SHOW));
    // A plugin called "child" does exist in the attached window, but the name of a plugin below
    // the root does not stand for the window.
    EXPECT_FALSE(style->SetWindowPos(L"child", 0, 0, 1, 1));  // not a window's root

    TraceRecorder trace;
    style->OutputDebug(L"hello \x4E0B");
    style->OutputDebug(nullptr);
    // Comparing the whole list also shows that the null text before it left no message, not even
    // an empty one.
    EXPECT_EQ(trace.Messages(), std::vector<std::wstring>{L"hello \x4E0B"});

    // Closing is posted: the window goes when its messages are handled.
    EXPECT_TRUE(style->CloseWindow(L"main"));
    MSG msg;
    // PM_REMOVE takes each message off the queue, which is what lets the loop end. Until it runs,
    // the close request is merely waiting.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(skin.window.destroyMessages, 1);
}

TEST(LoaderTest, DuplicateNamesKeepTheTopmostPlugin) {
    // The recorder has to exist before the skin, because the repeats are reported while the
    // window's plugins are being set up.
    TraceRecorder trace;
    AttachedSkin skin(
        SkinConfig(L"<duwindow name=\"main\" width=\"10\" height=\"10\">"
                   L" <duwindow name=\"dup\" text=\"first\"/><duwindow name=\"dup\" text=\"second\"/>"
                   L" <duwindow name=\"low\" text=\"deep\" zorder=\"1\"/><duwindow name=\"top\" zorder=\"9\"/>"
                   L" <duwindow><duwindow name=\"low\" text=\"shallow\"/></duwindow>"
                   L"</duwindow>"));
    ASSERT_TRUE(skin.attached);
    // Names are entered from the top layer down, and within a layer from its last plugin.
    EXPECT_STREQ(skin[L"dup"]->GetText(), L"second");
    // The plugin without a zorder wins over the one with zorder 1, although it lies one level
    // further from the root.
    EXPECT_STREQ(skin[L"low"]->GetText(), L"shallow");
    const std::vector<std::wstring> messages = trace.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"error: [dup] is repeated\n"), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"error: [low] is repeated\n"), 1);
    EXPECT_EQ(messages.size(), 2u);  // unnamed plugins are not reported
}

TEST(LoaderTest, ReleaseStyleRefusesWhatIsNoStyle) {
    EXPECT_FALSE(ReleaseStyle(nullptr));
    // The memory is readable and aligned for pointers, so a check that looks into the supposed
    // object does not crash on the access itself; it has to recognise that no style lives there.
    alignas(void*) unsigned char junk[256] = {};
    EXPECT_FALSE(ReleaseStyle(reinterpret_cast<duWindowManager*>(junk)));
    HostWindow window;
    EXPECT_FALSE(WindowManager_Attach(reinterpret_cast<duWindowManager*>(junk), window.hwnd(), L"main"));

    MemorySkin skin(SkinConfig(kWindow));
    // With a valid style, the remaining arguments are refused one at a time: no window, no name,
    // and a handle that is not null but belongs to no window.
    EXPECT_FALSE(WindowManager_Attach(skin.style(), nullptr, L"main"));
    EXPECT_FALSE(WindowManager_Attach(skin.style(), window.hwnd(), nullptr));
    EXPECT_FALSE(WindowManager_Attach(skin.style(), reinterpret_cast<HWND>(0x12345), L"main"));
}

}  // namespace
