// The script command bridge: command texts in, result codes and the exact content text that reaches
// the handler out. Handlers are registered once on the process-wide dispatcher, as a host does, and
// each case clears their records.
#include <lumora/JsExternal.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "CoreTestSupport.h"

namespace {

// For the trace of a case.
std::string Utf8(const wchar_t* text) {
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (count <= 1) return {};
    std::string out(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], count, nullptr, nullptr);
    out.resize(static_cast<size_t>(count) - 1);
    return out;
}

// A handler that records what it was asked. How it answers is set per handler.
class RecordingCommander : public IJsCommander {
public:
    enum class Throw { Nothing, StdException, Int };

    RecordingCommander(int32_t id, bool executeResult, bool flag, Throw throws = Throw::Nothing)
        : id_(id), executeResult_(executeResult), flag_(flag), throws_(throws) {}
    ~RecordingCommander() = default;

    int32_t GetCommandId() override { return id_; }
    bool Execute(const char* content) override {
        ++executeCalls;
        lastContent = content ? content : "<null>";
        if (throws_ == Throw::StdException) throw std::runtime_error("handler failed");
        if (throws_ == Throw::Int) throw 42;
        return executeResult_;
    }
    bool ResultFlag() override {
        ++flagCalls;
        return flag_;
    }

    void Clear() {
        executeCalls = flagCalls = 0;
        lastContent.clear();
    }

    int executeCalls = 0;
    int flagCalls = 0;
    std::string lastContent;

private:
    int32_t id_;
    bool executeResult_;
    bool flag_;
    Throw throws_;
};

// Command numbers of the registered handlers: each stands for one way a handler answers.
constexpr int32_t kFlagTrue = 5;   // two handlers; the first answers ResultFlag true
constexpr int32_t kFlagFalse = 6;  // ResultFlag false
constexpr int32_t kFails = 7;      // Execute returns false
constexpr int32_t kThrowsStd = 8;  // Execute throws a standard exception
constexpr int32_t kThrowsInt = 9;  // Execute throws an int
constexpr int32_t kNegative = -3;  // a negative number is a number like any other

RecordingCommander first(kFlagTrue, true, true);
RecordingCommander second(kFlagTrue, true, false);  // same number, registered later: never called
RecordingCommander flagFalse(kFlagFalse, true, false);
RecordingCommander fails(kFails, false, true);
RecordingCommander throwsStd(kThrowsStd, true, true, RecordingCommander::Throw::StdException);
RecordingCommander throwsInt(kThrowsInt, true, true, RecordingCommander::Throw::Int);
RecordingCommander negative(kNegative, true, false);
RecordingCommander* const kAll[] = {&first, &second, &flagFalse, &fails, &throwsStd, &throwsInt, &negative};

class JsExternalTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        for (RecordingCommander* commander : kAll)
            JsExternal::getInstance()->addCommander(commander);
    }
    void SetUp() override {
        for (RecordingCommander* commander : kAll)
            commander->Clear();
    }
    // Which handler ran, by its record; null when none did.
    static RecordingCommander* Called() {
        RecordingCommander* called = nullptr;
        for (RecordingCommander* commander : kAll) {
            if (commander->executeCalls == 0) continue;
            EXPECT_EQ(nullptr, called) << "two handlers ran for one command";
            EXPECT_EQ(1, commander->executeCalls);
            called = commander;
        }
        return called;
    }
};

struct CommandCase {
    const wchar_t* command;
    JsExternalCode code;
    RecordingCommander* handler;  // the one handler expected to run, or null
    const char* content;          // the text it is handed
};

TEST_F(JsExternalTest, CommandsGiveTheirCodesAndContent) {
    const CommandCase cases[] = {
        // Texts that are no command.
        {nullptr, JsExternal_Error, nullptr, nullptr},
        {L"", JsExternal_Error, nullptr, nullptr},
        {L"   ", JsExternal_Error, nullptr, nullptr},
        {L"cmd=5", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":5,", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":5,\"content\":\"open}", JsExternal_Error, nullptr, nullptr},
        {L"null", JsExternal_Error, nullptr, nullptr},
        {L"5", JsExternal_Error, nullptr, nullptr},
        {L"\"cmd\"", JsExternal_Error, nullptr, nullptr},
        {L"[{\"cmd\":5}]", JsExternal_Error, nullptr, nullptr},
        {L"{}", JsExternal_Error, nullptr, nullptr},
        {L"{\"content\":1}", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":null,\"content\":1}", JsExternal_Error, nullptr, nullptr},
        // A "cmd" that cannot be read as an integer.
        {L"{\"cmd\":\"5\"}", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":[5]}", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":{\"n\":5}}", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":4294967301}", JsExternal_Error, nullptr, nullptr},
        {L"{\"cmd\":1e300}", JsExternal_Error, nullptr, nullptr},
        // Numbers that read as an integer.
        {L"{\"cmd\":5.9}", JsExternal_DoneFlag, &first, ""},
        {L"{\"cmd\":-3}", JsExternal_Done, &negative, ""},
        // Valid commands.
        {L"{\"cmd\":11,\"content\":1}", JsExternal_NoCommander, nullptr, nullptr},
        {L"{\"cmd\":0}", JsExternal_NoCommander, nullptr, nullptr},
        {L"{\"cmd\":5}", JsExternal_DoneFlag, &first, ""},
        {L"{\"cmd\":5,\"content\":null}", JsExternal_DoneFlag, &first, ""},
        {L"{\"cmd\":6}", JsExternal_Done, &flagFalse, ""},
        {L"{\"cmd\":7,\"content\":1}", JsExternal_Error, &fails, "1\n"},
        {L"{\"cmd\":8,\"content\":1}", JsExternal_Error, &throwsStd, "1\n"},
        {L"{\"cmd\":9,\"content\":1}", JsExternal_Error, &throwsInt, "1\n"},
        // The content as compact JSON: no blanks, members in key order, one line feed at the end.
        {L"{\"cmd\":6,\"content\":{\"b\":1,\"a\":\"x\"}}", JsExternal_Done, &flagFalse, "{\"a\":\"x\",\"b\":1}\n"},
        {L"{\"cmd\":6,\"content\":\"text\"}", JsExternal_Done, &flagFalse, "\"text\"\n"},
        {L"{\"cmd\":6,\"content\":\"\"}", JsExternal_Done, &flagFalse, "\"\"\n"},
        {L"{\"content\" : [ 1 , true , false , null , -2 , 0.5 ] , \"cmd\" : 6}", JsExternal_Done, &flagFalse,
         "[1,true,false,null,-2,0.5]\n"},
        {L"{\"cmd\":6,\"content\":{}}", JsExternal_Done, &flagFalse, "{}\n"},
        {L"{\"cmd\":6,\"content\":[]}", JsExternal_Done, &flagFalse, "[]\n"},
        {L"{\"cmd\":6,\"content\":false}", JsExternal_Done, &flagFalse, "false\n"},
        {L"{\"cmd\":6,\"content\":{\"list\":[{\"id\":1,\"tags\":[\"a\",\"b\"]},{\"id\":2,\"tags\":[]}],\"n\":{}}}",
         JsExternal_Done, &flagFalse,
         "{\"list\":[{\"id\":1,\"tags\":[\"a\",\"b\"]},{\"id\":2,\"tags\":[]}],\"n\":{}}\n"},
        // Escapes are written back as escapes; a slash stays a slash.
        {L"{\"cmd\":6,\"content\":\"q\\\" b\\\\ n\\n t\\t \\/ \\u0001\"}", JsExternal_Done, &flagFalse,
         "\"q\\\" b\\\\ n\\n t\\t / \\u0001\"\n"},
        // Comments are allowed in the command and left out of the content.
        {L"// open\n{\"cmd\":6, /* the player's list */ \"content\":[1, // one\n 2]}", JsExternal_Done, &flagFalse,
         "[1,2]\n"},
        // Text after the command is ignored.
        {L"{\"cmd\":6,\"content\":3} trailing", JsExternal_Done, &flagFalse, "3\n"},
        // The last of two equal members counts.
        {L"{\"cmd\":7,\"cmd\":6,\"content\":1}", JsExternal_Done, &flagFalse, "1\n"},
    };
    for (const CommandCase& c : cases) {
        const std::string label = c.command ? Utf8(c.command) : "<null>";
        SCOPED_TRACE(label);
        SetUp();
        EXPECT_EQ(c.code, JsExternal::getInstance()->doCommand(c.command));
        RecordingCommander* called = Called();
        EXPECT_EQ(c.handler, called);
        if (called && c.content) {
            EXPECT_EQ(c.content, called->lastContent);
        }
        // ResultFlag is asked exactly when Execute succeeded.
        for (RecordingCommander* commander : kAll) {
            const bool succeeded = commander == called && (c.code == JsExternal_Done || c.code == JsExternal_DoneFlag);
            EXPECT_EQ(succeeded ? 1 : 0, commander->flagCalls);
        }
    }
}

// Deep nesting in the command is refused before it can exhaust the stack; moderate nesting passes.
TEST_F(JsExternalTest, DeepNesting) {
    for (const size_t depth : {size_t(500), size_t(100000)}) {
        SCOPED_TRACE(depth);
        SetUp();
        const std::string open(depth, '['), close(depth, ']');
        const std::wstring command = L"{\"cmd\":6,\"content\":" + std::wstring(open.begin(), open.end()) +
                                     std::wstring(close.begin(), close.end()) + L"}";
        const bool accepted = depth < 1000;
        EXPECT_EQ(accepted ? JsExternal_Done : JsExternal_Error, JsExternal::getInstance()->doCommand(command.c_str()));
        if (accepted) {
            EXPECT_EQ(open + close + "\n", flagFalse.lastContent);
        }
    }
}

// A copy starts with the instance's handlers and keeps a list of its own.
TEST_F(JsExternalTest, CopyHasItsOwnList) {
    static RecordingCommander extra(13, true, true);
    JsExternal* copy = new JsExternal(*JsExternal::getInstance());  // lives on, as the instance does
    copy->addCommander(&extra);
    EXPECT_EQ(JsExternal_DoneFlag, copy->doCommand(L"{\"cmd\":13}"));
    EXPECT_EQ(JsExternal_NoCommander, JsExternal::getInstance()->doCommand(L"{\"cmd\":13}"));
    EXPECT_EQ(JsExternal_DoneFlag, copy->doCommand(L"{\"cmd\":5}"));
    EXPECT_EQ(1, first.executeCalls);
    EXPECT_EQ(1, extra.executeCalls);
}

#ifdef _WIN64
// A handler placed above 4 GB is kept and called through its whole pointer.
TEST_F(JsExternalTest, HandlerAboveFourGigabytes) {
    void* memory = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
    ASSERT_NE(nullptr, memory);
    ASSERT_GT(reinterpret_cast<uintptr_t>(memory), uintptr_t(0xFFFFFFFFu));
    // Registered handlers must stay alive, and there is no removal: the memory is never freed.
    RecordingCommander* high = new (memory) RecordingCommander(12, true, true);
    JsExternal::getInstance()->addCommander(high);
    EXPECT_EQ(JsExternal_DoneFlag, JsExternal::getInstance()->doCommand(L"{\"cmd\":12,\"content\":[12]}"));
    EXPECT_EQ("[12]\n", high->lastContent);
}
#endif

// Hosts implement the handler interface and call the dispatcher through fixed slots.

TEST(JsExternalTableTest, OperationsKeepTheirSlots) {
    EXPECT_EQ(0u, SlotOf(&IJsCommander::GetCommandId));
    EXPECT_EQ(1u, SlotOf(&IJsCommander::Execute));
    EXPECT_EQ(2u, SlotOf(&IJsCommander::ResultFlag));
    EXPECT_EQ(0u, SlotOf(&JsExternal::addCommander));
    EXPECT_EQ(1u, SlotOf(&JsExternal::doCommand));
    EXPECT_EQ(4u, sizeof(JsExternalCode));
}

// The thread's ANSI code page, which the content text is written in.
UINT ThreadCodePage() {
    DWORD codePage = 0;
    GetLocaleInfoW(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<wchar_t*>(&codePage), sizeof codePage / sizeof(wchar_t));
    return codePage;
}

// Switches the calling thread's locale, and so its ANSI code page, for one scope.
class ThreadLocaleScope {
public:
    // 0 keeps the locale the session gave the thread.
    explicit ThreadLocaleScope(LCID locale) : saved_(GetThreadLocale()) {
        if (locale) SetThreadLocale(locale);
    }
    ~ThreadLocaleScope() { SetThreadLocale(saved_); }
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    LCID saved_;
};

struct CodePageCase {
    LCID locale;             // 0: as the session runs
    UINT codePage;           // the code page that locale gives
    const wchar_t* content;  // the "content" member as written in the command
    const char* expected;    // the text the handler is handed
};

// Non-ASCII text in the command. The session runs with the product's code page 936, where 116
// ideographs such as 運 (DF 5C) and 誠 (D5 5C) end in the byte 0x5C, the backslash: the command is
// read from its Unicode form, so they cannot escape a quote, and in the content they are written as
// \uXXXX escapes so that a byte-wise reader in the handler cannot trip over them either. Characters the
// code page does not hold are escapes too, never '?'.
TEST_F(JsExternalTest, ContentIsWrittenInTheThreadsCodePage) {
    const LCID chinese = 0;  // the test session runs with LANG=zh_CN.UTF-8
    const LCID japanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT);
    const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    const CodePageCase cases[] = {
        {chinese, 936, L"\"\u4e2d\u6587\"", "\"\xd6\xd0\xce\xc4\"\n"},
        {chinese, 936, L"\"\\u4e2d\"", "\"\xd6\xd0\"\n"},  // a JSON escape in the command
        {chinese, 936, L"\"\u904b\"", "\"\\u904b\"\n"},
        {chinese, 936, L"[\"\u904b\",\"\u8aa0\\\\\"]", "[\"\\u904b\",\"\\u8aa0\\\\\"]\n"},
        {chinese, 936, L"{\"\u904b\u884c\":\"\u8aa0\"}", "{\"\\u904b\xd0\xd0\":\"\\u8aa0\"}\n"},
        {chinese, 936, L"\"\xD800\"", "\"\\ufffd\"\n"},  // a lone surrogate: the replacement character
        {chinese, 936, L"\"\u0e01\"", "\"\\u0e01\"\n"},
        {chinese, 936, L"\"\U0001F600\"", "\"\\ud83d\\ude00\"\n"},
        {chinese, 936, L"\"a\u00e9\u4e2d\u0e01\u6587z\"", "\"a\xa8\xa6\xd6\xd0\\u0e01\xce\xc4z\"\n"},
        // Members in key order: the order of the characters, not of their bytes in the code page.
        {chinese, 936, L"{\"\u6587\":1,\"\u4e2d\":2,\"a\":3}", "{\"a\":3,\"\xd6\xd0\":2,\"\xce\xc4\":1}\n"},
        {japanese, 932, L"\"\u3042\u4e2d\"", "\"\x82\xa0\x92\x86\"\n"},
        {japanese, 932, L"\"\u8868\u30bd\"", "\"\\u8868\\u30bd\"\n"},
        {japanese, 932, L"\"\u00a5\"", "\"\\u00a5\"\n"},  // no look-alike backslash for the yen sign
        {english, 1252, L"\"\u00e9\u20ac\u4e2d\"", "\"\xe9\x80\\u4e2d\"\n"},
    };
    for (const CodePageCase& c : cases) {
        const std::wstring command = std::wstring(L"{\"cmd\":6,\"content\":") + c.content + L"}";
        SCOPED_TRACE(Utf8(command.c_str()));
        ThreadLocaleScope scope(c.locale);
        ASSERT_EQ(c.codePage, ThreadCodePage()) << "the thread's locale did not give its code page";
        SetUp();
        EXPECT_EQ(JsExternal_Done, JsExternal::getInstance()->doCommand(command.c_str()));
        EXPECT_EQ(1, flagFalse.executeCalls);
        EXPECT_EQ(c.expected, flagFalse.lastContent);
    }
}

}  // namespace
