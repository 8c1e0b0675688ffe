// The words a skin's author reads when something in the skin is wrong. Each problem is one line of
// the library's debug output, placed like a compiler's message so that editors can jump to it:
//
//   config.xml:<row>:<column>: <message>      a place in the skin document
//   <file>: <message>                          another file of the skin
//
// Reporting changes nothing in how the skin loads; the library goes on as it always does.
#pragma once

#include <windows.h>

#include <string>

#include <tinyxml.h>

namespace skindiag {

// The file that every position in the document refers to.
constexpr const wchar_t* kDocumentFile = L"config.xml";

// A problem at a node of the skin document (null: the document as a whole).
void Report(const TiXmlBase* where, const std::wstring& message);
// A problem at a row and column of the document (1-based; 0: not known).
void ReportAt(int row, int column, const std::wstring& message);
// A problem of another file of the skin.
void ReportFile(const std::wstring& file, const std::wstring& message);

// True when the whole text reads as a decimal integer (blanks around it allowed).
bool IsWholeNumber(const wchar_t* text);
// True when the whole text reads as a floating-point number.
bool IsDecimalNumber(const wchar_t* text);
// True when the text is a colour "RGB(r,g,b)" with three numbers from 0 to 255.
bool IsColour(const wchar_t* text);

}  // namespace skindiag
