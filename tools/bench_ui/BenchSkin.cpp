/*
 * Builds in memory the skin the UI benchmarks load: a theme, windows holding a chosen number of
 * controls, and one picture drawn by code, so no asset files are needed. The theme and the windows
 * are markup text that BenchConfig wraps into one document, and BenchArchive zips that document
 * with the PNG. The parts are tied only by names: windows refer to styles, styles to fonts and the
 * picture, and the picture to its archive entry. A renamed style, font or image must therefore
 * change on both sides.
 */
#include "BenchSkin.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdarg>
#include <cwchar>

#include "TestZip.h"

namespace {

// Sections are stacked down the window; each holds rows, each row holds controls. The counts give a
// tree three levels deep below the window, as in the dialogs and lists of real skins.
constexpr int kRowsPerSection = 6;
constexpr int kControlsPerRow = 8;
// Six rows at a pitch of 28 (kRowHeight plus a gap of 2) and 8 for the margins, written as plain
// numbers, so it must follow any change to kRowsPerSection or kRowHeight. The last row starts at 4
// + 5 * 28 = 144 and ends at 170, inside the 176.
constexpr int kSectionHeight = 6 * 28 + 8;
constexpr int kRowHeight = 26;

// "&#x6309;&#x94AE;" is the button caption, "&#x6807;&#x7B7E;" the label caption (Chinese, written
// as character references like the texts of shipped skins).
const wchar_t kButtonText[] = L"&#x6309;&#x94AE;";
const wchar_t kLabelText[] = L"&#x6807;&#x7B7E;";

// Formats one piece of markup and adds it to the end of the text. A piece must fit in 1023
// characters: vswprintf returns a negative value for a longer one, and then nothing at all is
// added.
void Append(std::wstring* out, const wchar_t* format, ...) {
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    const int written = vswprintf(line, sizeof line / sizeof line[0], format, args);
    va_end(args);
    if (written > 0) out->append(line, static_cast<size_t>(written));
}

// Straight-alpha colour (0xAARRGGBB) of the nine-grid picture at (x, y).
DWORD NinePixel(int x, int y) {
    const int w = kNinePictureWidth, h = kNinePictureHeight, b = kNineBorder;
    // The tests run from the outside in. The ring lies inside the border too, so it has to be
    // taken out before the corner and edge tests.
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return 0x60000000;  // soft shadow ring
    const bool horzEdge = x < b || x >= w - b;
    const bool vertEdge = y < b || y >= h - b;
    if (horzEdge && vertEdge) return 0xFF204070;  // corners
    // The last digit varies along the edge so that it is not one flat colour: x + y = 20 gives 20
    // % 16 = 4 and 0xFF3060A4. The sum adds at most 15 to A0, so it never carries into green.
    if (horzEdge || vertEdge) return 0xFF3060A0 + static_cast<DWORD>((x + y) % 16);
    return 0xC0F0F4F8;  // translucent centre
}

// Starts GDI+ for the lifetime of the object.
class GdiplusScope {
public:
    GdiplusScope() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusScope() {
        // Only a successful startup yields a token that may be shut down.
        if (ok_) Gdiplus::GdiplusShutdown(token_);
    }
    // A copy would shut down the same token a second time.
    GdiplusScope(const GdiplusScope&) = delete;
    GdiplusScope& operator=(const GdiplusScope&) = delete;
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// Releases a COM stream.
struct StreamHolder {
    IStream* stream = nullptr;
    ~StreamHolder() {
        if (stream) stream->Release();
    }
};

}  // namespace

// Draws the nine-grid picture pixel by pixel and returns it as PNG bytes, or an empty string when
// a step fails. GDI+ is started first and so shut down last, after the bitmap and the stream are
// gone.
std::string MakeNineGridPng() {
    GdiplusScope gdiplus;
    if (!gdiplus.ok()) return {};
    StreamHolder holder;
    // TRUE makes the stream free its memory block on its last release, so the block must not be
    // freed here and its bytes are copied out before returning.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &holder.stream))) return {};
    {
        // The format with straight alpha matches the values NinePixel returns; a premultiplied one
        // would read them as different colours.
        Gdiplus::Bitmap bitmap(kNinePictureWidth, kNinePictureHeight, PixelFormat32bppARGB);
        for (int y = 0; y < kNinePictureHeight; ++y) {
            for (int x = 0; x < kNinePictureWidth; ++x)
                bitmap.SetPixel(x, y, Gdiplus::Color(NinePixel(x, y)));
        }
        // The image/png encoder.
        const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        if (bitmap.Save(holder.stream, &png, nullptr) != Gdiplus::Ok) return {};
    }
    STATSTG stat = {};
    HGLOBAL block = nullptr;
    // The length comes from the stream because the memory block can be larger than what was
    // written. STATFLAG_NONAME avoids a name string that would have to be freed.
    if (FAILED(holder.stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(holder.stream, &block)))
        return {};
    const void* bytes = GlobalLock(block);
    if (!bytes) return {};
    std::string out(static_cast<const char*>(bytes), static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(block);
    return out;
}

std::wstring BenchTheme() {
    std::wstring out = L"<theme name=\"bench\">\r\n<dsfont>\r\n";
    // Face "&#x5FAE;&#x8F6F;&#x96C5;&#x9ED1;": the UI face the product's skins name.
    out += L"  <font name=\"text\" fontface=\"&#x5FAE;&#x8F6F;&#x96C5;&#x9ED1;\" height=\"12\" weight=\"400\"/>\r\n";
    out += L"  <font name=\"title\" fontface=\"&#x5FAE;&#x8F6F;&#x96C5;&#x9ED1;\" height=\"14\" weight=\"700\"/>\r\n";
    out += L"</dsfont>\r\n<dsimage>\r\n  <image name=\"nine\" value=\"nine.png\"/>\r\n</dsimage>\r\n<dsstyle>\r\n";
    out += L"  <style name=\"bg\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(240,242,245)\"/></style>\r\n";
    Append(&out,
           L"  <style name=\"panel\"><image state=\"all\" picfile=\"nine\" paintmode=\"stretchpartall\" "
           L"left_part=\"%d\" top_part=\"%d\" right_part=\"%d\" bottom_part=\"%d\"/></style>\r\n",
           kNineBorder, kNineBorder, kNineBorder, kNineBorder);
    Append(&out,
           L"  <style name=\"button\">"
           L"<image state=\"normal\" picfile=\"nine\" paintmode=\"stretchpartall\" left_part=\"%d\" top_part=\"%d\" "
           L"right_part=\"%d\" bottom_part=\"%d\"/>"
           L"<image state=\"over\" picfile=\"nine\" paintmode=\"stretch\"/>"
           L"<text state=\"all\" font=\"title\" textcolor=\"RGB(255,255,255)\" halign=\"center\" valign=\"center\"/>"
           L"</style>\r\n",
           kNineBorder, kNineBorder, kNineBorder, kNineBorder);
    out +=
        L"  <style name=\"label\"><text state=\"all\" font=\"text\" textcolor=\"RGB(51,51,51)\" "
        L"bsingleline=\"false\"/></style>\r\n";
    out +=
        L"  <style name=\"frame\"><rect state=\"all\" border=\"true\" bordercolor=\"RGB(200,200,200)\" "
        L"borderwidth=\"1\"/><line state=\"over\" color=\"RGB(0,120,215)\" linewidth=\"2\" startpoint=\"(0,-1)\" "
        L"endpoint=\"(-1,-1)\"/></style>\r\n";
    out += L"</dsstyle>\r\n</theme>\r\n";
    return out;
}

// Writes one window with exactly `plugins` elements below it; sections, rows and controls all
// count, the window does not. A full section takes 1 + 6 + 48 = 55, so 60 gives one full section,
// then a section, a row and three controls. Zero gives an empty window. The tag list for the
// controls must not be empty, since it is the divisor when a tag is picked.
std::wstring BenchWindow(const wchar_t* name, int plugins, const PluginTags& tags) {
    std::wstring out;
    Append(&out, L"<duwindow name=\"%ls\" style=\"bg\" width=\"1024\" height=\"768\" captionheight=\"30\">\r\n", name);
    const wchar_t* box = tags.container.c_str();
    int made = 0, control = 0;
    for (int section = 0; made < plugins; ++section) {
        ++made;
        Append(&out,
               L" <%ls name=\"section%d\" style=\"panel\" horzanchor=\"2\" left=\"8\" right=\"8\" top=\"%d\" "
               L"height=\"%d\">\r\n",
               box, section, 8 + section * kSectionHeight, kSectionHeight);
        for (int row = 0; row < kRowsPerSection && made < plugins; ++row) {
            ++made;
            const int top = 4 + row * (kRowHeight + 2);
            // The row kinds repeat every three rows to exercise different horizontal placements:
            // full width, centred at 80 percent, and held by both side margins. A doubled percent
            // sign prints as one.
            switch (row % 3) {
                case 0:
                    Append(&out,
                           L"  <%ls name=\"row%d_%d\" horzanchor=\"1\" left=\"0\" width=\"100%%\" top=\"%d\" "
                           L"height=\"%d\">\r\n",
                           box, section, row, top, kRowHeight);
                    break;
                case 1:
                    Append(&out,
                           L"  <%ls name=\"row%d_%d\" horzanchor=\"1\" left=\"center\" width=\"80%%\" "
                           L"top=\"%d\" height=\"%d\">\r\n",
                           box, section, row, top, kRowHeight);
                    break;
                default:
                    Append(&out,
                           L"  <%ls name=\"row%d_%d\" style=\"frame\" horzanchor=\"2\" left=\"6\" right=\"6\" "
                           L"top=\"%d\" height=\"%d\">\r\n",
                           box, section, row, top, kRowHeight);
                    break;
            }
            // `control` runs on through the whole window, which keeps item names and tab orders
            // unique, while `slot` restarts in each row. Tags rotate with `control`: with three
            // tags, the first control of the second row is number 8 and takes tag 8 % 3 = 2. With
            // four tags, each would always meet the same layout form.
            for (int slot = 0; slot < kControlsPerRow && made < plugins; ++slot, ++made, ++control) {
                const wchar_t* tag = tags.leaves[static_cast<size_t>(control) % tags.leaves.size()].c_str();
                switch (slot % 4) {
                    case 0:  // fixed size from the left, stretched vertically
                        Append(&out,
                               L"   <%ls name=\"item%d\" style=\"button\" text=\"%ls\" taborder=\"%d\" "
                               L"left=\"%d\" width=\"56\" vertanchor=\"2\" top=\"2\" bottom=\"2\"/>\r\n",
                               tag, control, kButtonText, control, slot * 30);
                        break;
                    case 1:  // counted from the right edge, centred vertically
                        Append(&out,
                               L"   <%ls name=\"item%d\" style=\"label\" text=\"%ls %d\" left=\"-%d\" "
                               L"width=\"56\" top=\"center\" height=\"20\"/>\r\n",
                               tag, control, kLabelText, control, 60 + slot * 30);
                        break;
                    case 2:  // near-edge offsets without the negative or centred forms
                        // The same form returns four slots later, 120 pixels on, so slots 2 and 6
                        // sit at 60 and 180.
                        Append(&out,
                               L"   <%ls name=\"item%d\" style=\"frame\" horzanchor=\"3\" left=\"%d\" "
                               L"width=\"40\" vertanchor=\"3\" top=\"2\" height=\"22\"/>\r\n",
                               tag, control, slot * 30);
                        break;
                    default:  // percent of the row, centred
                        Append(&out,
                               L"   <%ls name=\"item%d\" style=\"button\" visible=\"true\" horzanchor=\"1\" "
                               L"left=\"center\" width=\"10%%\" vertanchor=\"1\" top=\"0\" height=\"100%%\"/>\r\n",
                               tag, control);
                        break;
                }
            }
            // The closing tags are written even when the count runs out inside a row or section,
            // so the markup stays well formed.
            Append(&out, L"  </%ls>\r\n", box);
        }
        Append(&out, L" </%ls>\r\n", box);
    }
    out += L"</duwindow>\r\n";
    return out;
}

// The header declares UTF-16, so the text must be stored in that encoding, as BenchArchive does.
std::wstring BenchConfig(const std::wstring& theme, const std::wstring& windows) {
    return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<directui version=\"1.0\">\r\n" + theme +
           L"<ducontrol>\r\n" + windows + L"</ducontrol>\r\n</directui>\r\n";
}

// The entry name nine.png must equal the image value in BenchTheme. An empty `png` from a failed
// MakeNineGridPng is not detected here, so the caller has to check for it.
std::string BenchArchive(const std::wstring& config, const std::string& png) {
    return MakeTestZip({{"config.xml", Utf16Le(config)}, {"nine.png", png}});
}
