// Typed attribute bindings: how a control reads its own attributes from its skin element.
#pragma once

#include <windows.h>

#include <string>
#include <variant>
#include <vector>

class TiXmlElement;

// Type codes of BindAttribute.
enum : UINT {
    DUPT_INT = 1,     // 32-bit integer, decimal
    DUPT_FLOAT = 2,   // 32-bit float
    DUPT_DOUBLE = 3,  // 64-bit float
    DUPT_COLOR = 4,   // COLORREF from "RGB(r,g,b)"
    DUPT_STRING = 5,  // wide text
    DUPT_BOOL = 6,    // 32-bit integer from exactly "true" or "false"
    DUPT_STYLE = 16,  // style group name (wide text)
    DUPT_IMAGE = 18,  // image resource name (wide text)
    DUPT_FONT = 19,   // font resource name (wide text)
    DUPT_RGN = 20,    // region resource name (wide text)
};

// Characters of the fixed text fields of plugins and of their text bindings (127 and a terminator).
constexpr size_t kTextFieldChars = 128;

// A fixed text field of a plugin: `capacity` characters with the terminator.
struct TextField {
    wchar_t* chars;
    size_t capacity;
};

// The field a bound attribute is read into, with its type: integers and booleans (INT32), floats,
// doubles, colours and text fields.
using AttributeTarget = std::variant<INT32*, float*, double*, COLORREF*, TextField>;

// The attribute bindings of one plugin and the element it was read from (kept for copies of the
// plugin). A control binds its attributes in OnCreate; Fill then reads those present in the element.
class duPropertyGroup {
public:
    explicit duPropertyGroup(TiXmlElement* element) : element_(element) {}

    // Binds attribute `name` (matched ignoring case) to `field`. Text codes fill a wide-character
    // array of `capacity` characters, cut to fit with its terminator. Codes 7 and 10 to 15 are
    // refused (0), as are a null field and an empty name; codes outside 1..21 are kept but never
    // filled.
    BOOL BindAttribute(UINT type, LPCWSTR name, void* field, size_t capacity = kTextFieldChars);

    // The same with a typed field: false as well when the field's type does not fit the code (an
    // integer code needs an INT32, a colour a COLORREF, a text code a text field, ...).
    bool Bind(UINT type, LPCWSTR name, AttributeTarget target);

    // Reads every binding whose attribute is present and not empty, in binding order.
    void Fill();

    TiXmlElement* Element() const { return element_; }

    // True when an attribute of that name (matched ignoring case) is bound.
    bool IsBound(const char* name) const;

    // A bound attribute that the element gives, with its text.
    struct GivenAttribute {
        std::string name;
        UINT type;
        std::wstring value;
    };
    // The bound attributes the element gives (not empty), in binding order.
    std::vector<GivenAttribute> GivenAttributes() const;

private:
    struct Binding {
        std::string name;  // UTF-8, as the document's attribute names
        UINT type;
        AttributeTarget target;
    };

    std::vector<Binding> bindings_;
    TiXmlElement* element_;
};
