#include "duResource.h"

#include <algorithm>
#include <vector>

#include "SkinAttributes.h"
#include "SkinDiagnostics.h"
#include "duResManager.h"

using skin::CopyText;
using skin::EqualsIgnoringCase;

// ---- duResBase

LPCWSTR duResBase::GetName() {
    return name_;
}

void duResBase::SetName(LPCWSTR name) {
    CopyText(name_, name);
}

// ---- duFont

// LOGFONT values of every skin font: GB2312, OUT_STRING_PRECIS, CLIP_STROKE_PRECIS, default quality,
// variable pitch in the Swiss family.
constexpr DWORD kFontCharset = 134;
constexpr DWORD kFontOutPrecision = 1;
constexpr DWORD kFontClipPrecision = 1;
constexpr DWORD kFontQuality = 0;
constexpr DWORD kFontPitchAndFamily = VARIABLE_PITCH | FF_SWISS;

BOOL duFont::LoadFromXml(TiXmlElement* element) {
    if (!element) return FALSE;
    // A missing height or weight reads as 0: height 0 gives the system's default height.
    height_ = skin::ReadInt(element, "height");
    weight_ = skin::ReadInt(element, "weight");
    skin::ReadBool(element, "italic", &italic_);
    skin::ReadBool(element, "underline", &underline_);
    skin::ReadBool(element, "strikeout", &strikeOut_);
    SetFaceName(skin::ReadText(element, "fontface").c_str());
    return CreateFont();
}

void duFont::SetFaceName(LPCWSTR faceName) {
    CopyText(faceName_, faceName);
}

BOOL duFont::CreateFont() {
    font_.reset();
    font_.reset(::CreateFontW(-height_, 0, 0, 0, weight_, italic_ ? TRUE : FALSE, underline_ ? TRUE : FALSE,
                              strikeOut_ ? TRUE : FALSE, kFontCharset, kFontOutPrecision, kFontClipPrecision,
                              kFontQuality, kFontPitchAndFamily, faceName_));
    return font_ ? TRUE : FALSE;
}

// ---- duCursor

namespace {

// Hands the bytes of a skin file to `use`; false when the file does not exist.
template <class Use>
bool WithSkinFile(duResBase* resource, LPCWSTR name, Use use) {
    duResManager* manager = resource->GetResManager();
    duWindowManager* owner = manager ? manager->Owner() : nullptr;
    if (!owner || !name || !*name) return false;
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    if (!owner->OpenFile(name, &block, &stream)) return false;
    use(block, stream);
    owner->CloseFile(block, stream);
    return true;
}

}  // namespace

duCursor::~duCursor() {
    SetHCursor(nullptr);
}

BOOL duCursor::LoadFromXml(TiXmlElement* element) {
    if (!element) return FALSE;
    SetValue(skin::ReadText(element, "value").c_str());
    BOOL loaded = FALSE;
    // A missing file leaves the cursor empty; the plugin then falls back to the arrow.
    WithSkinFile(this, value_, [&](HGLOBAL block, IStream*) {
        const win32::global_lock lock(block);
        if (!lock.bytes()) return;
        SIZE_T size = GlobalSize(block);
        loaded = LoadFromMemory(lock.bytes(), size > 0x7FFFFFFF ? 0 : static_cast<int>(size));
    });
    if (!loaded) {
        skindiag::Report(element, std::wstring(L"cursor \"") + GetName() + L"\": the file \"" + value_ +
                                      L"\" cannot be read as a cursor");
    }
    return loaded;
}

void duCursor::SetValue(LPCWSTR value) {
    CopyText(value_, value);
}

void duCursor::SetHCursor(HCURSOR cursor) {
    cursor_.reset(cursor);
}

BOOL duCursor::LoadFromFile(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    HCURSOR cursor = LoadCursorFromFileW(path);
    if (!cursor) return FALSE;
    SetHCursor(cursor);
    return TRUE;
}

BOOL duCursor::LoadFromMemory(const void* bytes, int size) {
    if (!bytes || size <= 0) return FALSE;
    // Cursors load only from files: go through a temporary file that is deleted at once.
    wchar_t folder[MAX_PATH] = {};
    wchar_t path[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"CUR", 0, path)) return FALSE;
    win32::unique_handle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    BOOL loaded = FALSE;
    if (file) {
        DWORD written = 0;
        BOOL complete = WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr) &&
                        written == static_cast<DWORD>(size);
        file.reset();  // closed before the cursor is read from it
        if (complete) loaded = LoadFromFile(path);
    }
    DeleteFileW(path);
    return loaded;
}
