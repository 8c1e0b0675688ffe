// The dispatcher for commands that the host receives from script code as JSON text
// {"cmd": number, "content": any JSON value}. The host registers one handler per command number;
// doCommand hands the content, as compact JSON text, to the first handler registered for the number.
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <atomic>
#include <cstdint>
#include <vector>

// Result of JsExternal::doCommand.
enum JsExternalCode : int32_t {
    JsExternal_NoCommander = 0,  // a valid command, but no registered handler answers for its number
    JsExternal_Error = 1,        // not JSON, no usable "cmd", Execute returned false, or an exception
    JsExternal_Done = 2,         // handled; ResultFlag() answered false
    JsExternal_DoneFlag = 3,     // handled; ResultFlag() answered true
};

// A command handler, implemented by the host. The bridge keeps a bare pointer and never deletes it:
// the handler must outlive its registration. The operations are listed in their slot order.
class IJsCommander {
public:
    // The command number this handler answers for.
    virtual int32_t GetCommandId() = 0;
    // Runs the command. `content` is the compact JSON text of the command's "content" member followed
    // by a line feed, in the thread's ANSI code page, or the empty text when the member is missing or
    // null. Characters the code page cannot hold, and those whose double-byte form contains a
    // backslash or a quote, are written as \uXXXX escapes, so the text stays valid JSON for a reader
    // that walks it byte by byte. False: the command failed.
    virtual bool Execute(const char* content) = 0;
    // Asked only after a successful Execute; chooses between JsExternal_DoneFlag (true) and
    // JsExternal_Done (false). What it stands for is the handler's own affair.
    virtual bool ResultFlag() = 0;

protected:
    ~IJsCommander() = default;
};

class LUMORACORE_API JsExternal {
public:
    // The process-wide instance with an empty list of handlers, made on first use. Never freed.
    static JsExternal* getInstance();

    // Copies share the handlers (the list of pointers is copied).
    JsExternal(const JsExternal& other) = default;
    JsExternal& operator=(const JsExternal& other) = default;

    // Appends a handler; the same pointer may be added twice. There is no removal.
    virtual void addCommander(IJsCommander* commander);
    // Parses the command, calls the first handler for its number and reports the outcome. A null
    // pointer counts as the empty text. Takes no lock: register every handler first, then dispatch
    // from one thread.
    [[nodiscard]] virtual JsExternalCode doCommand(const wchar_t* command);

private:
    JsExternal() = default;
    ~JsExternal() = default;

    std::vector<IJsCommander*> commanders;  // in registration order, not owned

    static std::atomic<JsExternal*> instance;
    static Locker singletonLocker;
};
