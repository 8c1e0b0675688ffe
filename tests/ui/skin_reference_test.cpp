// The attribute reference for skin authors (docs/SKINS.md) is made from the controls' attribute
// tables: each class's block there must be exactly what its table gives today. Run the test with
// LUMORA_WRITE_SKINS_MD=1 to write the blocks after changing a table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "controls/duAnimation.h"
#include "controls/duButton.h"
#include "controls/duComboBox.h"
#include "controls/duListBox.h"
#include "controls/duEdit.h"
#include "controls/duMLEdit.h"
#include "controls/duFlash.h"
#include "controls/duHeaderCtrl.h"
#include "controls/duHwndObj.h"
#include "controls/duLEDTimer.h"
#include "controls/duLayout.h"
#include "controls/duListBoxEx.h"
#include "controls/duListCtrl.h"
#include "controls/duMenu.h"
#include "controls/duPie.h"
#include "controls/duRemoteCtrl.h"
#include "controls/duReportView.h"
#include "controls/duSlider.h"
#include "controls/duScroll.h"
#include "controls/duStatic.h"
#include "controls/duTabButton.h"
#include "core/AttributeTable.h"
#include "core/HostNotifier.h"
#include "core/PluginFactory.h"
#include "core/duWindow.h"

namespace {

// Ties a class's name in the reference to the two functions its block is made from. What create
// returns belongs to the caller, who has to hand it to DuDestroy.
struct ControlClass {
    const char* name;
    const char* tag;
    duPluginBase* (*create)();
    AttributeList (*attributes)();
};

// Factory and table come from the same T, so a row cannot pair one class's fields with another's
// attributes. The name and the tag are typed by hand and are not checked against T.
template <class T>
ControlClass Row(const char* name, const char* tag) {
    return {name, tag, &MakePlugin<T>, &T::Attributes};
}

const std::vector<ControlClass>& Classes() {
    // Built on the first call and shared by the tests. A new control needs a row here and, in
    // docs/SKINS.md, a begin mark with the same name followed by an end mark; without the marks
    // CheckBlock fails.
    static const std::vector<ControlClass> classes = {
        Row<duWindow>("duWindow", "duwindow"),
        Row<duButton>("duButton", "button"),
        Row<duCheckBox>("duCheckBox", "checkbox"),
        Row<duRadio>("duRadio", "radio"),
        Row<duLink>("duLink", "link"),
        Row<duStatic>("duStatic", "static"),
        Row<duStaticEx>("duStaticEx", "staticex"),
        Row<duEdit>("duEdit", "edit"),
        Row<duSpin>("duSpin", "spin"),
        Row<duMLEdit>("duMLEdit", "mledit"),
        Row<duLayout>("duLayout", "layout"),
        Row<duGridLayout>("duGridLayout", "gridlayout"),
        Row<duAnimation>("duAnimation", "animation"),
        Row<duGifCtrl>("duGifCtrl", "gifctrl"),
        Row<duLEDTimer>("duLEDTimer", "ledtimer"),
        Row<duPie>("duPie", "pie"),
        Row<duScroll>("duScroll", "scrollbar"),
        Row<duScrollView>("duScrollView", "scrollview"),
        Row<duScrollContainer>("duScrollContainer", "scrollcontainer"),
        Row<duSlider>("duSlider", "slider"),
        Row<duProgress>("duProgress", "progress"),
        Row<duSplitter>("duSplitter", "splitter"),
        Row<duTabButton>("duTabButton", "tabbutton"),
        Row<duPage>("duPage", "page"),
        Row<duMenu>("duMenu", "menu"),
        Row<duMenuItem>("duMenuItem", "menuitem"),
        Row<duMenuBar>("duMenuBar", "menubar"),
        Row<duHwndObj>("duHwndObj", "hwndobj"),
        Row<duFlash>("duFlash", "flash"),
        Row<duRemoteCtrl>("duRemoteCtrl", "remotectrl"),
        // The text list and the combo box.
        Row<duListBox>("duListBox", "listbox"),
        Row<duComboBox>("duComboBox", "combobox"),
        // The list of child rows.
        Row<duListBoxEx>("duListBoxEx", "listboxex"),
        // The report view.
        Row<duReportView>("duReportView", "reportview"),
        // The column header and the list control of cloned rows.
        Row<duHeaderCtrl>("duHeaderCtrl", "headerctrl"),
        Row<duListCtrl>("duListCtrl", "listctrl"),
    };
    return classes;
}

std::string Utf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    // The length -1 makes the call count the terminator as well: a text of two ASCII letters gives
    // 3.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 means the conversion failed and 1 means an empty text. Leaving here also keeps size - 1
    // below from becoming negative.
    if (size <= 1) return out;
    out.resize(size - 1);
    // The string holds size - 1 characters, and the call writes size bytes. The last one is a zero
    // that lands on the string's own terminator.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// Both floating types read as number, because the difference does not matter to a skin author. A
// type without a case of its own is shown as text, so a new DUPT_ value needs a case here if that
// is wrong for it.
const char* TypeName(UINT type) {
    switch (type) {
        case DUPT_INT:
            return "integer";
        case DUPT_BOOL:
            return "boolean";
        case DUPT_FLOAT:
        case DUPT_DOUBLE:
            return "number";
        case DUPT_COLOR:
            return "colour `RGB(r,g,b)`";
        case DUPT_IMAGE:
            return "image name";
        case DUPT_FONT:
            return "font name";
        case DUPT_STYLE:
            return "style name";
        case DUPT_RGN:
            return "region name";
        default:
            return "text";
    }
}

// The default of an attribute: what a new plugin of the class holds in its field.
std::string DefaultOf(const AttributeDef& attribute, duPluginBase& fresh) {
    // The field function gives a pointer into this very plugin, so the target must not be used
    // after the plugin is destroyed. Which alternative it holds tells how to read the field.
    const AttributeTarget target = attribute.field(fresh);
    char text[64] = {};
    // Integers and booleans share the INT32 alternative, so only the attribute's type tells
    // whether 1 is printed as 1 or as true.
    if (auto* value = std::get_if<INT32*>(&target)) {
        if (attribute.type == DUPT_BOOL) return **value ? "true" : "false";
        snprintf(text, sizeof text, "%d", static_cast<int>(**value));
    } else if (auto* real = std::get_if<float*>(&target)) {
        // The %g format drops trailing zeros, so 100.0 appears as 100 and 0.5 as 0.5.
        snprintf(text, sizeof text, "%g", static_cast<double>(**real));
    } else if (auto* wide = std::get_if<double*>(&target)) {
        snprintf(text, sizeof text, "%g", **wide);
    } else if (auto* color = std::get_if<COLORREF*>(&target)) {
        // The red component is in the lowest byte of a COLORREF: 0x000000FF is printed as
        // RGB(255,0,0).
        snprintf(text, sizeof text, "RGB(%d,%d,%d)", GetRValue(**color), GetGValue(**color), GetBValue(**color));
    } else {
        // Text is the last alternative handled. If AttributeTarget gains another kind, std::get
        // throws here until a branch is added above. An empty text is spelled out so that the
        // table cell is not blank.
        const TextField& field = std::get<TextField>(target);
        return field.chars[0] ? Utf8(field.chars) : "(empty)";
    }
    return text;
}

// Either name may be null. The comma is written only after a getter, so a setter alone stands
// without one, and with neither the cell stays empty.
std::string Accessors(const AttributeDef& attribute) {
    if (!attribute.getter && !attribute.setter) return "";
    std::string out;
    if (attribute.getter) out += std::string("`") + attribute.getter + "`";
    if (attribute.setter) out += std::string(out.empty() ? "" : ", ") + "`" + attribute.setter + "`";
    return out;
}

// The block of the reference that the class's table gives.
std::string ReferenceBlock(const ControlClass& cls) {
    // The defaults are read from a real instance, not from the table, so a changed initial value
    // in a class changes its block too.
    duPluginBase* fresh = cls.create();
    std::ostringstream out;
    out << "| attribute | type | default | operations | meaning |\n";
    out << "|---|---|---|---|---|\n";
    // Rows come in table order, so merely reordering a class's table makes the reference differ.
    for (const AttributeDef& attribute : cls.attributes())
        out << "| `" << Utf8(attribute.name) << "` | " << TypeName(attribute.type) << " | "
            << DefaultOf(attribute, *fresh) << " | " << Accessors(attribute) << " | " << Utf8(attribute.meaning)
            << " |\n";
    // Only after the loop, because DefaultOf reads the plugin's fields for each row.
    DuDestroy(fresh);
    return out.str();
}

// The line break belongs to the mark, so the replaced text starts on the next line. The class name
// has to be spelled as in Classes().
std::string BeginMark(const ControlClass& cls) {
    return std::string("<!-- attributes of ") + cls.name + " -->\n";
}
// All blocks share this mark, so it has to be searched for from the start of a block's body.
// Generated blocks end with a line break, which keeps the mark on a line of its own.
const char kEndMark[] = "<!-- end of attributes -->";

// The pieces are joined at compile time, so LUMORA_SOURCE_DIR must be a string literal, and the
// source tree has to be reachable on drive Z: when the test runs.
const char kReferencePath[] = "Z:" LUMORA_SOURCE_DIR "/docs/SKINS.md";

std::string ReadReference() {
    // Binary mode keeps the line ends as they are. The generated blocks use a bare line feed, so a
    // reference saved with CR LF does not compare equal. A file that cannot be opened gives an
    // empty string, which the callers assert against.
    std::ifstream in(kReferencePath, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteReference(const std::string& reference) {
    // The old content is dropped on opening, so the caller must pass the complete document, not
    // just a block.
    std::ofstream out(kReferencePath, std::ios::binary | std::ios::trunc);
    out << reference;
}

// Only the presence of the variable counts: setting it to 0 turns writing on as well.
bool WritingReference() {
    return std::getenv("LUMORA_WRITE_SKINS_MD") != nullptr;
}

// Kinds other than integer and control give the same (none) that NotificationBlock prints for a
// code without an event.
const char* ArgumentKind(ScriptArg kind) {
    switch (kind) {
        case ScriptArg::kInt:
            return "integer";
        case ScriptArg::kObject:
            return "control";
        default:
            return "(none)";
    }
}

// The notification codes a host receives, with the script event each one calls.
std::string NotificationBlock() {
    struct Code {
        UINT code;
        const char* name;
    };
// The macro takes value and name from one word, so the printed name cannot differ from the
// constant. The # operator keeps the word as written, even if the constant is itself a macro.
#define LUMORA_CODE(name) {name, #name}
    // The order here is the order of the rows in the reference. A code left out of this list does
    // not appear there.
    const Code codes[] = {
        LUMORA_CODE(DUM_SHOWCONTROL),      LUMORA_CODE(DUM_MOUSEIN),          LUMORA_CODE(DUM_MOUSELEAVE),
        LUMORA_CODE(DUM_MOUSELDOWN),       LUMORA_CODE(DUM_MOUSELUP),         LUMORA_CODE(DUM_MOUSERDOWN),
        LUMORA_CODE(DUM_MOUSERUP),         LUMORA_CODE(DUM_MOUSEHOVER),       LUMORA_CODE(DUM_MOUSEDBCLICK),
        LUMORA_CODE(DUM_KILLFOCUS),        LUMORA_CODE(DUM_SETFOCUS),         LUMORA_CODE(DUM_BTNCLICK),
        LUMORA_CODE(DUM_BTNDBCLICK),       LUMORA_CODE(DUM_CKCLICK),          LUMORA_CODE(DUM_COMBOSELCHANGE),
        LUMORA_CODE(DUM_IMPEXPAND),        LUMORA_CODE(DUM_LBSELCHANGED),     LUMORA_CODE(DUM_LBHOVER),
        LUMORA_CODE(DUM_LBRBUTTONDOWN),    LUMORA_CODE(DUM_LBLBUTTONDBCLICK), LUMORA_CODE(DUM_LBEXSELCHANGED),
        LUMORA_CODE(DUM_LBEXDBCLICK),      LUMORA_CODE(DUM_LBEXHOVER),        LUMORA_CODE(DUM_LBEXCONTENTMENU),
        LUMORA_CODE(DUM_MENUPOPUP),        LUMORA_CODE(DUM_RADIOCLICK),       LUMORA_CODE(DUM_VSCROLL),
        LUMORA_CODE(DUM_HSCROLL),          LUMORA_CODE(DUM_TBBSELECTED),      LUMORA_CODE(DUM_SLIDERCHANGED),
        LUMORA_CODE(DUM_LKCLICK),          LUMORA_CODE(DUM_GIFCLICK),         LUMORA_CODE(DUM_SPINCHANGE),
        LUMORA_CODE(DUM_SPLITTERMOVED),    LUMORA_CODE(DUM_SCROLLCONTAINERSIZE), LUMORA_CODE(DUM_EDITCHANGE),
        LUMORA_CODE(DUM_XMLSTATICHREFCLICK), LUMORA_CODE(DUM_TREEITEMCLICK),  LUMORA_CODE(DUM_TREEITEMDBCLICK),
        LUMORA_CODE(DUM_TREEITEMRBTNCLICK), LUMORA_CODE(DUM_TREEITEMHOVER),   LUMORA_CODE(DUM_PAGECHANGED),
        LUMORA_CODE(DUM_HEADERSORT),       LUMORA_CODE(DUM_HEADERCKCLICK),    LUMORA_CODE(DUM_TREELISTITEMCHECKED),
        LUMORA_CODE(DUM_MENUITEMINIT),     LUMORA_CODE(DUM_MENUCLICK),        LUMORA_CODE(DUM_MENUSIZE),
        LUMORA_CODE(DUM_MENUINIT),         LUMORA_CODE(DUM_REMOTECTRLSCROLL),
    };
#undef LUMORA_CODE
    std::ostringstream out;
    out << "| code | name | script event | param1 | param2 |\n";
    out << "|---|---|---|---|---|\n";
    for (const Code& code : codes) {
        // Null when no script event belongs to the code; the last three cells then all read
        // (none). Otherwise the event's first and second argument kinds describe param1 and
        // param2.
        const ScriptEvent* event = ScriptEventOf(code.code);
        out << "| " << code.code << " | `" << code.name << "` | "
            << (event ? "`" + Utf8(event->name) + "`" : std::string("(none)")) << " | "
            << (event ? ArgumentKind(event->first) : "(none)") << " | "
            << (event ? ArgumentKind(event->second) : "(none)") << " |\n";
    }
    return out.str();
}

// Replaces (when writing) or checks the text between a mark and the end mark.
void CheckBlock(std::string& reference, const std::string& begin, const std::string& expected, const char* what) {
    // The ASSERT macros return from this function only, not from the test that called it. A caller
    // that must stop has to ask HasFatalFailure().
    const size_t start = reference.find(begin);
    ASSERT_NE(start, std::string::npos) << "docs/SKINS.md has no block for " << what << ": add the line " << begin
                                        << kEndMark;
    const size_t body = start + begin.size();
    // Searching from the body skips the end marks of earlier blocks and finds the one that closes
    // this block.
    const size_t end = reference.find(kEndMark, body);
    ASSERT_NE(end, std::string::npos) << what;
    // When writing, only the string in memory changes and nothing is compared; the caller saves
    // it. When checking, a difference does not stop the test, so one run reports every block that
    // has changed.
    if (WritingReference())
        reference.replace(body, end - body, expected);
    else
        EXPECT_EQ(reference.substr(body, end - body), expected)
            << what << " changed: run this test with LUMORA_WRITE_SKINS_MD=1 to update docs/SKINS.md";
}

TEST(SkinReference, TheNotificationsAndTheirScriptEventsAreInTheReference) {
    std::string reference = ReadReference();
    ASSERT_FALSE(reference.empty()) << kReferencePath;
    CheckBlock(reference, "<!-- notifications -->\n", NotificationBlock(), "the notification codes");
    // If a mark was missing, the text is unchanged at this point, and writing puts the same
    // content back.
    if (WritingReference()) WriteReference(reference);
}

TEST(SkinReference, EveryControlClassHasItsAttributeTableInTheReference) {
    std::string reference = ReadReference();
    ASSERT_FALSE(reference.empty()) << kReferencePath;
    for (const ControlClass& cls : Classes()) {
        // The temporary string behind c_str() lives until the whole call has ended, so the pointer
        // stays valid inside CheckBlock.
        CheckBlock(reference, BeginMark(cls), ReferenceBlock(cls), (std::string(cls.name) + "'s table").c_str());
        // A missing mark ends the test before anything is saved, so the file does not end up with
        // only some of its blocks renewed.
        if (HasFatalFailure()) return;
    }
    // Saved once, after all blocks are replaced. The two writing tests each read the file afresh,
    // so run one after the other they keep each other's blocks.
    if (WritingReference()) WriteReference(reference);
}

// Each table names every attribute once and binds to fields of its own class: a row pointing at the
// same field twice (a copy-paste slip) would let one attribute overwrite another.
TEST(SkinReference, TableRowsAreDistinct) {
    for (const ControlClass& cls : Classes()) {
        // One instance serves all rows of the class: field addresses can be compared only within
        // the same object.
        duPluginBase* fresh = cls.create();
        std::vector<std::wstring> names;
        std::vector<const void*> fields;
        for (const AttributeDef& attribute : cls.attributes()) {
            const std::wstring name = attribute.name;
            // Names are compared without regard to case, as the attribute readers match them: Left
            // and left would be the same attribute to a skin.
            for (const std::wstring& seen : names)
                EXPECT_NE(_wcsicmp(seen.c_str(), name.c_str()), 0) << cls.name;
            names.push_back(name);
            const AttributeTarget target = attribute.field(*fresh);
            // Reduces each kind of target to a plain address. A TextField is a structure, so its
            // character buffer stands for it; the other kinds are already pointers. The choice has
            // to be made with if constexpr, because each branch compiles only for its own kind.
            const void* address = std::visit(
                [](const auto& field) -> const void* {
                    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, TextField>)
                        return field.chars;
                    else
                        return field;
                },
                target);
            // A clash is reported with the name of the later row; the earlier row that uses the
            // same field has to be looked up in the table.
            for (const void* seen : fields)
                EXPECT_NE(seen, address) << cls.name << " " << Utf8(attribute.name);
            fields.push_back(address);
            // Utf8 turns a null into an empty string, so without this check a row lacking its
            // description would just leave a blank cell in the reference.
            EXPECT_NE(attribute.meaning, nullptr);
        }
        DuDestroy(fresh);
    }
}

}  // namespace
