// The test stand-in for the Flash control: an in-process COM object registered under the Flash
// control's program id, with an OLE in-place object and its window, a connection point for its
// events, class information and a dispatch interface for the movie, the full-screen permission and
// the player movie's external calls. Tests load the DLL, register it, and drive and read it through
// the functions below (found with GetProcAddress).
#pragma once

#include <windows.h>
#include <oleauto.h>

// The stand-in's class and its event interface.
// {6F3A9C10-5B2E-4C7D-9A41-2E8B7D1C0F01}
constexpr GUID kStandInClsid = {0x6f3a9c10, 0x5b2e, 0x4c7d, {0x9a, 0x41, 0x2e, 0x8b, 0x7d, 0x1c, 0x0f, 0x01}};
// {6F3A9C10-5B2E-4C7D-9A41-2E8B7D1C0F02}
constexpr GUID kStandInEventsIid = {0x6f3a9c10, 0x5b2e, 0x4c7d, {0x9a, 0x41, 0x2e, 0x8b, 0x7d, 0x1c, 0x0f, 0x02}};

// Dispatch ids of the events.
constexpr DISPID kFlashCallEvent = 197;  // FlashCall(request): the movie calls its container
constexpr DISPID kFSCommandEvent = 150;  // FSCommand(command, args)
constexpr DISPID kUnnamedEvent = 4242;   // not in the type information

extern "C" {
// Every call the objects received, one per line, oldest first ("DoVerb -5", "SetObjectRects 0 0 10 10",
// "put_Movie x", "CallFunction <invoke ...>", ...). The text lives until the next call of the stand-in.
using StandInLogFn = const wchar_t* (*)();
using StandInClearLogFn = void (*)();
// What the player movie answers to "jwGetState": "<string>" + state + "</string>", or no answer at all
// (the call fails) for null.
using StandInSetStateFn = void (*)(const wchar_t* state);
// Fires an event with one text argument (FlashCall) or with the given arguments (a VARIANT array in
// the order of DISPPARAMS) at every connected sink of the newest object; the number of sinks reached.
using StandInFireFn = int (*)(DISPID id, VARIANT* args, int count);
// Number of objects alive and of sinks connected to them.
using StandInCountFn = int (*)();
// While set, the newest object keeps a reference to itself, so it outlives its container; cleared,
// that reference is dropped.
using StandInHoldFn = void (*)(BOOL hold);
}
