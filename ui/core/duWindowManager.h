// One loaded skin: its files, its document, its resources and the windows attached to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScriptHost.h"
#include "SkinSource.h"
#include "WindowSkin.h"
#include "duObjectImpl.h"

class TiXmlDocument;
class TiXmlElement;
class duWindowContext;

class duWindowManagerImpl : public duObjectImpl<duWindowManager>, public WindowSkin {
    DU_DECLARE_CLASS_NAMED(duWindowManagerImpl, duWindowManager)

public:
    // A skin whose files come from the folder of the path given to Load.
    static du_ptr<duWindowManagerImpl> ForFolder();
    // A skin whose files come from a zip archive (already open); `password` may be null.
    static du_ptr<duWindowManagerImpl> ForArchive(std::unique_ptr<ZipArchive> archive, const char* password);
    // A skin in an archive that could not be opened: no files, no document; every Attach fails.
    static du_ptr<duWindowManagerImpl> Empty(const std::wstring& basePath);

    // Loads the skin: base path (the folder part of `path`), config.xml, the theme's resources, the
    // font check and the script. False leaves the manager without document.
    bool Load(const std::wstring& path);

    BOOL Attach(HWND hwnd, LPCWSTR name) override;
    LPCWSTR GetSkinPath() override { return basePath_.c_str(); }
    duResManager* GetResManager() override { return resources_; }
    int Reserved(int, int, int) override { return 0; }
    BOOL CallScript(LPCWSTR function, int count, VARIANT* args) override;
    int GetWindowCount() override { return static_cast<int>(windows_.size()); }
    HWND GetWindowByIndex(int index) override;
    BOOL OpenFile(LPCWSTR name, HGLOBAL* block, IStream** stream) override;
    void CloseFile(HGLOBAL block, IStream* stream) override;
    void OutputDebug(LPCWSTR text) override;
    BOOL ShowWindow(LPCWSTR windowName, int command) override;
    BOOL CloseWindow(LPCWSTR windowName) override;
    void Quit(int exitCode) override;
    BOOL SetWindowPos(LPCWSTR windowName, int x, int y, int width, int height) override;
    int(GetRValue)(COLORREF color) override { return color & 0xFF; }
    int(GetGValue)(COLORREF color) override { return (color >> 8) & 0xFF; }
    int(GetBValue)(COLORREF color) override { return (color >> 16) & 0xFF; }
    BOOL ChangeSkin(LPCWSTR path) override;
    BOOL RedrawPlugin(duPlugin* plugin) override;

    // True when the skin's script runs in a script engine: plugin events then call its functions.
    bool HasScriptSite() const { return script_ && script_->Runs(); }

    // A window's context leaves the manager when its window is destroyed (the context is destroyed).
    void ReleaseWindow(HWND hwnd);

    // What the window contexts ask of their skin.
    duResManager* SkinResources() override { return resources_; }
    duWindowManager* SkinObject() override { return this; }
    bool ScriptRuns() const override { return HasScriptSite(); }
    bool RunScript(LPCWSTR function, int count, VARIANT* args) override {
        return CallScript(function, count, args) != FALSE;
    }
    void WindowDestroyed(HWND hwnd) override { ReleaseWindow(hwnd); }

    // Tells the skin's author which windows the skin has when `name` is not one of them.
    void ReportMissingWindow(LPCWSTR name) const;
    // The document element of the skin window `name` (under directui/ducontrol), or null.
    TiXmlElement* FindWindowElement(LPCWSTR name) const;

    // True for a manager that a loader returned and ReleaseStyle has not destroyed.
    static bool IsLive(const duWindowManager* manager);

private:
    duWindowManagerImpl();
    ~duWindowManagerImpl();

    // The attached window whose root plugin carries `windowName`, or null.
    HWND FindWindowByRootName(LPCWSTR windowName) const;
    // Reads a skin file into memory; empty when it does not exist.
    SkinFileData ReadSkinFile(LPCWSTR name);
    bool LoadDocument(TiXmlDocument* document, duResManager** resources);
    // Runs the skin's DirectUI.js in a new engine with "winManager" (this skin) and "resManager"
    // (`resources`) visible to it; null when the file is missing or the script does not run.
    std::unique_ptr<ScriptEngine> StartScript(duResManager* resources);

    std::wstring basePath_;
    std::unique_ptr<TiXmlDocument> document_;
    // Documents replaced by ChangeSkin: plugins read from them still refer to their elements.
    std::vector<std::unique_ptr<TiXmlDocument>> retiredDocuments_;
    duResManager* resources_ = nullptr;  // owned; destroyed with DuDestroy
    bool archiveMode_ = false;
    std::unique_ptr<ZipArchive> archive_;
    std::string password_;
    bool hasPassword_ = false;
    std::map<HWND, std::unique_ptr<duWindowContext>> windows_;
    std::unique_ptr<ScriptEngine> script_;
    // Script calls in progress: an engine replaced during one (a script that changes the skin) is
    // kept until the outermost call has returned.
    int scriptCalls_ = 0;
    std::vector<std::unique_ptr<ScriptEngine>> retiredScripts_;
    std::vector<du_ptr<duResManager>> retiredResources_;
};
