#include "duWindowManager.h"

#include <cwchar>
#include <iterator>
#include <set>

#include "LibraryServices.h"
#include "SkinDiagnostics.h"
#include "SkinDocument.h"
#include "TypeInfo.h"
#include "WindowContext.h"
#include "duResManagerImpl.h"

namespace {

// The UI face the skins are designed for. Without it, bold and light fonts fall back to regular
// weight, which the replacement faces render more legibly.
const wchar_t kPreferredFace[] = L"\u5FAE\u8F6F\u96C5\u9ED1";

std::set<const duWindowManager*>& LiveManagers() {
    static std::set<const duWindowManager*> managers;
    return managers;
}

int CALLBACK FindPreferredFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    if (wcsstr(font->lfFaceName, kPreferredFace)) {
        *reinterpret_cast<bool*>(found) = true;
        return 0;  // stop enumerating
    }
    return 1;
}

bool PreferredFaceInstalled() {
    const win32::screen_dc screen;
    if (!screen) return false;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    bool found = false;
    EnumFontFamiliesExW(screen.get(), &all, FindPreferredFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

duWindowManagerImpl::duWindowManagerImpl() {
    LiveManagers().insert(this);
}

duWindowManagerImpl::~duWindowManagerImpl() {
    LiveManagers().erase(this);
    // The scripts go first: they may hold the skin's objects.
    script_.reset();
    retiredScripts_.clear();
    retiredResources_.clear();
    // Windows still attached lose their skin now rather than keep pointers into it: each gets its
    // own window procedure back and its plugins are destroyed.
    std::map<HWND, std::unique_ptr<duWindowContext>> windows;
    windows.swap(windows_);
    windows.clear();
    document_.reset();
    retiredDocuments_.clear();
    archive_.reset();
    DuDestroy(resources_);
}

du_ptr<duWindowManagerImpl> duWindowManagerImpl::ForFolder() {
    du_ptr<duWindowManagerImpl> manager(new duWindowManagerImpl());
    RegisterTypeInfo(manager.get());
    return manager;
}

du_ptr<duWindowManagerImpl> duWindowManagerImpl::ForArchive(std::unique_ptr<ZipArchive> archive, const char* password) {
    du_ptr<duWindowManagerImpl> manager = ForFolder();
    manager->archiveMode_ = true;
    manager->archive_ = std::move(archive);
    manager->hasPassword_ = password != nullptr;
    manager->password_ = password ? password : "";
    return manager;
}

du_ptr<duWindowManagerImpl> duWindowManagerImpl::Empty(const std::wstring& basePath) {
    du_ptr<duWindowManagerImpl> manager = ForFolder();
    manager->archiveMode_ = true;
    manager->basePath_ = basePath;
    return manager;
}

bool duWindowManagerImpl::IsLive(const duWindowManager* manager) {
    return manager && LiveManagers().count(manager) != 0;
}

bool duWindowManagerImpl::Load(const std::wstring& path) {
    document_.reset();
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) {
        basePath_.clear();
        return false;
    }
    basePath_ = path.substr(0, cut + 1);

    auto document = std::make_unique<TiXmlDocument>();
    duResManager* resources = nullptr;
    if (!LoadDocument(document.get(), &resources)) return false;
    document_ = std::move(document);
    DuDestroy(resources_);
    resources_ = resources;

    if (!PreferredFaceInstalled()) resources_->NormalizeFontWeights();

    // A skin without DirectUI.js, or whose script does not run, works without scripts.
    script_ = StartScript(resources_);
    return true;
}

std::unique_ptr<ScriptEngine> duWindowManagerImpl::StartScript(duResManager* resources) {
    SkinFileData file = ReadSkinFile(L"DirectUI.js");
    if (!file.block) return nullptr;
    std::wstring text;
    if (const win32::global_lock lock(file.block.get()); lock.bytes())
        text = ScriptEngine::ScriptText(static_cast<const BYTE*>(lock.bytes()), file.size);
    file.block.reset();
    auto engine = std::make_unique<ScriptEngine>();
    if (!engine->Run(text)) return nullptr;
    // An item the engine refuses is only missing from the script; the script itself runs.
    (void)engine->AddNamedItem(this, L"winManager");
    if (resources) (void)engine->AddNamedItem(resources, L"resManager");
    return engine;
}

bool duWindowManagerImpl::LoadDocument(TiXmlDocument* document, duResManager** resources) {
    SkinFileData config = ReadSkinFile(L"config.xml");
    if (!config.block) return false;
    du_ptr<duResManager> loaded(new duResManagerImpl(this));
    bool parsed = false;
    if (const win32::global_lock lock(config.block.get()); lock.bytes())
        parsed = ParseSkinDocument(lock.bytes(), config.size, document);
    config.block.reset();
    // A document that does not parse counts as one without a directui element, even where the reader
    // kept the part before the fault: a damaged skin does not half load.
    if (!parsed) document->Clear();

    TiXmlElement* directui = FirstChildElementExact(document, "directui");
    TiXmlElement* theme = FirstChildElementExact(directui, "theme");
    if (!theme || !loaded->LoadTheme(theme)) return false;
    RegisterTypeInfo(loaded.get());
    *resources = loaded.release();
    return true;
}

SkinFileData duWindowManagerImpl::ReadSkinFile(LPCWSTR name) {
    if (!name || !*name) return {};
    if (archiveMode_)
        return archive_ ? archive_->Read(name, hasPassword_ ? password_.c_str() : nullptr) : SkinFileData{};
    if (basePath_.empty()) return {};
    // Names come from the skin (and from scripts): none reaches outside the skin's folder.
    const std::wstring inside = PathInsideSkinFolder(name);
    if (inside.empty()) {
        DuTrace(L"error: [%s] is outside the skin's folder and is not read\n", name);
        return {};
    }
    return ReadDiskFile(basePath_ + inside);
}

BOOL duWindowManagerImpl::OpenFile(LPCWSTR name, HGLOBAL* block, IStream** stream) {
    if (block) *block = nullptr;
    if (stream) *stream = nullptr;
    if (!block) return FALSE;
    SkinFileData file = ReadSkinFile(name);
    if (!file.block) return FALSE;
    if (stream) {
        IStream* created = nullptr;
        if (FAILED(CreateStreamOnHGlobal(file.block.get(), FALSE, &created)) || !created) return FALSE;
        // The block has at least one byte; the stream shows the file's own length.
        ULARGE_INTEGER size;
        size.QuadPart = file.size;
        created->SetSize(size);
        *stream = created;
    }
    // Both go to the caller, who gives them back with CloseFile.
    *block = file.block.release();
    return TRUE;
}

void duWindowManagerImpl::CloseFile(HGLOBAL block, IStream* stream) {
    // The stream goes first: it was made over the block.
    win32::com_ptr<IStream> ownedStream;
    ownedStream.attach(stream);
    win32::unique_hglobal ownedBlock(block);
    ownedStream.reset();
}

void duWindowManagerImpl::ReportMissingWindow(LPCWSTR name) const {
    std::wstring names;
    TiXmlElement* controls = document_ ? FirstChildElementExact(FirstChildElementExact(document_.get(), "directui"),
                                                                "ducontrol")
                                       : nullptr;
    for (TiXmlElement* window = controls ? controls->FirstChildElement() : nullptr; window;
         window = window->NextSiblingElement()) {
        const char* windowName = window->ValueStr() == "duwindow" ? FindAttribute(window, "name") : nullptr;
        if (!windowName) continue;
        names += names.empty() ? L"" : L", ";
        names += Utf8ToWide(windowName);
    }
    skindiag::Report(nullptr, std::wstring(L"no window named \"") + name + L"\"; the skin's windows: " +
                                  (names.empty() ? std::wstring(L"(none)") : names));
}

TiXmlElement* duWindowManagerImpl::FindWindowElement(LPCWSTR name) const {
    if (!document_ || !name) return nullptr;
    TiXmlElement* controls = FirstChildElementExact(FirstChildElementExact(document_.get(), "directui"), "ducontrol");
    if (!controls) return nullptr;
    const std::string wanted = WideToUtf8(name);
    for (TiXmlElement* window = controls->FirstChildElement(); window; window = window->NextSiblingElement()) {
        if (window->ValueStr() != "duwindow") continue;
        const char* windowName = FindAttribute(window, "name");
        if (windowName && wanted == windowName) return window;
    }
    return nullptr;
}

BOOL duWindowManagerImpl::Attach(HWND hwnd, LPCWSTR name) {
    if (!hwnd || !name || !IsWindow(hwnd)) return FALSE;
    // Only windows of this process can be subclassed, and a window is attached once.
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != GetCurrentProcessId() || duWindowContext::FromWindow(hwnd)) return FALSE;
    TiXmlElement* element = FindWindowElement(name);
    if (!element) {
        ReportMissingWindow(name);
        return FALSE;
    }
    auto context = std::make_unique<duWindowContext>(this, hwnd);
    if (!context->Attach(element)) return FALSE;
    windows_[hwnd] = std::move(context);
    return TRUE;
}

void duWindowManagerImpl::ReleaseWindow(HWND hwnd) {
    windows_.erase(hwnd);
}

HWND duWindowManagerImpl::GetWindowByIndex(int index) {
    if (index < 0 || index >= GetWindowCount()) return nullptr;
    auto window = windows_.begin();
    std::advance(window, index);
    return window->first;
}

HWND duWindowManagerImpl::FindWindowByRootName(LPCWSTR windowName) const {
    if (!windowName) return nullptr;
    for (const auto& window : windows_) {
        duPluginBase* root = window.second->root();
        if (IsValidPlugin(root) && wcscmp(root->GetName(), windowName) == 0) return window.first;
    }
    return nullptr;
}

BOOL duWindowManagerImpl::CallScript(LPCWSTR function, int count, VARIANT* args) {
    if (!HasScriptSite()) return FALSE;
    ScriptEngine* engine = script_.get();
    ++scriptCalls_;
    const bool called = engine->Call(function, count, args);
    if (--scriptCalls_ == 0) {
        retiredScripts_.clear();
        retiredResources_.clear();
    }
    return called ? TRUE : FALSE;
}

void duWindowManagerImpl::OutputDebug(LPCWSTR text) {
    if (text) DuTrace(L"%s", text);
}

BOOL duWindowManagerImpl::ShowWindow(LPCWSTR windowName, int command) {
    HWND hwnd = FindWindowByRootName(windowName);
    if (!hwnd) return FALSE;
    ::ShowWindow(hwnd, command);
    return TRUE;
}

BOOL duWindowManagerImpl::CloseWindow(LPCWSTR windowName) {
    HWND hwnd = FindWindowByRootName(windowName);
    // Posted: a script may ask for this from inside an event of that very window.
    return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void duWindowManagerImpl::Quit(int exitCode) {
    PostQuitMessage(exitCode);
}

BOOL duWindowManagerImpl::SetWindowPos(LPCWSTR windowName, int x, int y, int width, int height) {
    HWND hwnd = FindWindowByRootName(windowName);
    return hwnd && ::SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL duWindowManagerImpl::ChangeSkin(LPCWSTR path) {
    if (!path || !*path || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return FALSE;
    const std::wstring newPath(path);
    const size_t cut = newPath.find_last_of(L'\\');
    if (cut == std::wstring::npos) return FALSE;
    const std::wstring oldBasePath = basePath_;
    basePath_ = newPath.substr(0, cut + 1);

    auto document = std::make_unique<TiXmlDocument>();
    duResManager* resources = nullptr;
    bool ok = LoadDocument(document.get(), &resources);
    // A replacement skin must bring a script that runs; the old one keeps running until then.
    std::unique_ptr<ScriptEngine> script;
    if (ok) {
        script = StartScript(resources);
        ok = script != nullptr;
    }
    if (!ok) {
        DuDestroy(resources);
        basePath_ = oldBasePath;
        return FALSE;
    }

    // Plugins read from the old document keep referring to its elements (copies are read from
    // them), so it stays until the manager goes.
    if (document_) retiredDocuments_.push_back(std::move(document_));
    document_ = std::move(document);
    // The old engine is closed now, unless one of its functions is running (it asked for the change).
    // Its named items stay valid as long as it: the old resources then wait with it.
    if (scriptCalls_ > 0) {
        retiredScripts_.push_back(std::move(script_));
        retiredResources_.push_back(du_ptr<duResManager>(resources_));
        resources_ = nullptr;
    }
    script_ = std::move(script);
    DuDestroy(resources_);
    resources_ = resources;
    for (const auto& window : windows_) {
        for (duPlugin* plugin : window.second->AllPlugins()) {
            if (IsValidPlugin(plugin)) AsPluginBase(plugin)->OnSkinChanged();
        }
    }
    return TRUE;
}

BOOL duWindowManagerImpl::RedrawPlugin(duPlugin* plugin) {
    return Plugin_Redraw(plugin, FALSE);
}
