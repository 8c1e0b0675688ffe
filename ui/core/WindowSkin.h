// What a window context asks of the skin its window is attached to. The skin (duWindowManagerImpl)
// owns its window contexts; the contexts see their skin only through this interface, so the window
// parts do not depend on the skin's loading code.
#pragma once

#include <windows.h>
#include <oaidl.h>

class duResManager;
class duWindowManager;

class WindowSkin {
public:
    // The skin's resources (null for a skin whose document did not load).
    virtual duResManager* SkinResources() = 0;
    // The skin as hosts hold it: what another window of the skin is attached with (a drop-down).
    virtual duWindowManager* SkinObject() = 0;
    // True when the skin's script runs in a script engine: plugin events then call its functions.
    virtual bool ScriptRuns() const = 0;
    // Calls a function of the skin's script with the arguments (last first, as automation takes them).
    virtual bool RunScript(LPCWSTR function, int count, VARIANT* args) = 0;
    // The window was destroyed: the skin lets its context go (which destroys the context).
    virtual void WindowDestroyed(HWND hwnd) = 0;

protected:
    ~WindowSkin() = default;
};
