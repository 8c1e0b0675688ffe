/*
 * Turns a virtual-key code and four modifier flags into readable hotkey text, and fills the same
 * fields from a key press. Both directions share the KeyInfo fields: ParseEnterKey filters a
 * pressed key and records it with the modifiers held at that moment, and toString later looks the
 * code up in the table and puts the modifier names in front of its description. The table is
 * constant and searched from the top, so row order decides between rows with equal codes, and its
 * last row ends the search.
 */
#include <lumora/QnConfiguration.h>

#include <algorithm>
#include <cwchar>
#include <string>

// Virtual-key codes with the short descriptions of the Windows SDK documentation. Three codes appear
// twice (NUMLOCK, SCROLL, PACKET); the search stops at the first row, so the second copies are never
// used. Several names share code 21 and code 25; the first of them describes the key.
const kx_vkey KeyInfo::kx_vkey_list[] = {
    {L"VK_LBUTTON", 1, L"Left mouse button"},
    {L"VK_RBUTTON", 2, L"Right mouse button"},
    {L"VK_CANCEL", 3, L"Control-break processing"},
    {L"VK_MBUTTON", 4, L"Middle mouse button (three-button mouse)"},
    {L"VK_XBUTTON1", 5, L"X1 mouse button"},
    {L"VK_XBUTTON2", 6, L"X2 mouse button"},
    {nullptr, 7, L"Undefined"},
    {L"VK_BACK", 8, L"BACKSPACE"},
    {L"VK_TAB", 9, L"TAB"},
    {L"VK_CLEAR", 12, L"CLEAR"},
    {L"VK_RETURN", 13, L"ENTER"},
    {L"VK_SHIFT", 16, L"SHIFT"},
    {L"VK_CONTROL", 17, L"CTRL"},
    {L"VK_MENU", 18, L"ALT"},
    {L"VK_PAUSE", 19, L"PAUSE"},
    {L"VK_CAPITAL", 20, L"CAPS LOCK"},
    {L"VK_KANA", 21, L"IME Kana mode"},
    {L"VK_HANGUEL", 21, L"IME Hanguel mode (maintained for compatibility; use VK_HANGUL)"},
    {L"VK_HANGUL", 21, L"IME Hangul mode"},
    {L"VK_JUNJA", 23, L"IME Junja mode"},
    {L"VK_FINAL", 24, L"IME final mode"},
    {L"VK_HANJA", 25, L"IME Hanja mode"},
    {L"VK_KANJI", 25, L"IME Kanji mode"},
    {L"VK_ESCAPE", 27, L"ESC"},
    {L"VK_CONVERT", 28, L"IME convert"},
    {L"VK_NONCONVERT", 29, L"IME nonconvert"},
    {L"VK_ACCEPT", 30, L"IME accept"},
    {L"VK_MODECHANGE", 31, L"IME mode change request"},
    {L"VK_SPACE", 32, L"SPACEBAR"},
    {L"VK_PRIOR", 33, L"PAGE UP"},
    {L"VK_NEXT", 34, L"PAGE DOWN"},
    {L"VK_END", 35, L"END"},
    {L"VK_HOME", 36, L"HOME"},
    {L"VK_LEFT", 37, L"LEFT ARROW"},
    {L"VK_UP", 38, L"UP ARROW"},
    {L"VK_RIGHT", 39, L"RIGHT ARROW"},
    {L"VK_DOWN", 40, L"DOWN ARROW"},
    {L"VK_SELECT", 41, L"SELECT"},
    {L"VK_PRINT", 42, L"PRINT"},
    {L"VK_EXECUTE", 43, L"EXECUTE"},
    {L"VK_SNAPSHOT", 44, L"PRINT SCREEN"},
    {L"VK_INSERT", 45, L"INS"},
    {L"VK_DELETE", 46, L"DEL"},
    {L"VK_HELP", 47, L"HELP"},
    {L"0", 48, L"0"},
    {L"1", 49, L"1"},
    {L"2", 50, L"2"},
    {L"3", 51, L"3"},
    {L"4", 52, L"4"},
    {L"5", 53, L"5"},
    {L"6", 54, L"6"},
    {L"7", 55, L"7"},
    {L"8", 56, L"8"},
    {L"9", 57, L"9"},
    {L"A", 65, L"A"},
    {L"B", 66, L"B"},
    {L"C", 67, L"C"},
    {L"D", 68, L"D"},
    {L"E", 69, L"E"},
    {L"F", 70, L"F"},
    {L"G", 71, L"G"},
    {L"H", 72, L"H"},
    {L"I", 73, L"I"},
    {L"J", 74, L"J"},
    {L"K", 75, L"K"},
    {L"L", 76, L"L"},
    {L"M", 77, L"M"},
    {L"N", 78, L"N"},
    {L"O", 79, L"O"},
    {L"P", 80, L"P"},
    {L"Q", 81, L"Q"},
    {L"R", 82, L"R"},
    {L"S", 83, L"S"},
    {L"T", 84, L"T"},
    {L"U", 85, L"U"},
    {L"V", 86, L"V"},
    {L"W", 87, L"W"},
    {L"X", 88, L"X"},
    {L"Y", 89, L"Y"},
    {L"Z", 90, L"Z"},
    {L"VK_LWIN", 91, L"Left Windows key (Natural keyboard)"},
    {L"VK_RWIN", 92, L"Right Windows key (Natural keyboard)"},
    {L"VK_APPS", 93, L"Applications key (Natural keyboard)"},
    {L"VK_SLEEP", 95, L"Computer Sleep"},
    {L"VK_NUMPAD0", 96, L"Numeric keypad 0"},
    {L"VK_NUMPAD1", 97, L"Numeric keypad 1"},
    {L"VK_NUMPAD2", 98, L"Numeric keypad 2"},
    {L"VK_NUMPAD3", 99, L"Numeric keypad 3"},
    {L"VK_NUMPAD4", 100, L"Numeric keypad 4"},
    {L"VK_NUMPAD5", 101, L"Numeric keypad 5"},
    {L"VK_NUMPAD6", 102, L"Numeric keypad 6"},
    {L"VK_NUMPAD7", 103, L"Numeric keypad 7"},
    {L"VK_NUMPAD8", 104, L"Numeric keypad 8"},
    {L"VK_NUMPAD9", 105, L"Numeric keypad 9"},
    {L"VK_MULTIPLY", 106, L"Multiply"},
    {L"VK_ADD", 107, L"Add"},
    {L"VK_SEPARATOR", 108, L"Separator"},
    {L"VK_SUBTRACT", 109, L"Subtract"},
    {L"VK_DECIMAL", 110, L"Decimal"},
    {L"VK_DIVIDE", 111, L"Divide"},
    {L"VK_F1", 112, L"F1"},
    {L"VK_F2", 113, L"F2"},
    {L"VK_F3", 114, L"F3"},
    {L"VK_F4", 115, L"F4"},
    {L"VK_F5", 116, L"F5"},
    {L"VK_F6", 117, L"F6"},
    {L"VK_F7", 118, L"F7"},
    {L"VK_F8", 119, L"F8"},
    {L"VK_F9", 120, L"F9"},
    {L"VK_F10", 121, L"F10"},
    {L"VK_F11", 122, L"F11"},
    {L"VK_F12", 123, L"F12"},
    {L"VK_F13", 124, L"F13"},
    {L"VK_F14", 125, L"F14"},
    {L"VK_F15", 126, L"F15"},
    {L"VK_F16", 127, L"F16"},
    {L"VK_F17", 128, L"F17"},
    {L"VK_F18", 129, L"F18"},
    {L"VK_F19", 130, L"F19"},
    {L"VK_F20", 131, L"F20"},
    {L"VK_F21", 132, L"F21"},
    {L"VK_F22", 133, L"F22"},
    {L"VK_F23", 134, L"F23"},
    {L"VK_F24", 135, L"F24"},
    {L"VK_NUMLOCK", 144, L"NUM LOCK"},
    {L"VK_NUMLOCK", 144, L"NUM LOCK"},
    {L"VK_SCROLL", 145, L"SCROLL LOCK"},
    {L"VK_SCROLL", 145, L"SCROLL LOCK"},
    {L"VK_LSHIFT", 160, L"Left SHIFT"},
    {L"VK_RSHIFT", 161, L"Right SHIFT"},
    {L"VK_LCONTROL", 162, L"Left CONTROL"},
    {L"VK_RCONTROL", 163, L"Right CONTROL"},
    {L"VK_LMENU", 164, L"Left MENU"},
    {L"VK_RMENU", 165, L"Right MENU"},
    {L"VK_BROWSER_BACK", 166, L"Browser Back"},
    {L"VK_BROWSER_FORWARD", 167, L"Browser Forward"},
    {L"VK_BROWSER_REFRESH", 168, L"Browser Refresh"},
    {L"VK_BROWSER_STOP", 169, L"Browser Stop"},
    {L"VK_BROWSER_SEARCH", 170, L"Browser Search"},
    {L"VK_BROWSER_FAVORITES", 171, L"Browser Favorites"},
    {L"VK_BROWSER_HOME", 172, L"Browser Start and Home"},
    {L"VK_VOLUME_MUTE", 173, L"Volume Mute"},
    {L"VK_VOLUME_DOWN", 174, L"Volume Down"},
    {L"VK_VOLUME_UP", 175, L"Volume Up"},
    {L"VK_MEDIA_NEXT_TRACK", 176, L"Next Track"},
    {L"VK_MEDIA_PREV_TRACK", 177, L"Previous Track"},
    {L"VK_MEDIA_STOP", 178, L"Stop Media"},
    {L"VK_MEDIA_PLAY_PAUSE", 179, L"Play/Pause Media"},
    {L"VK_LAUNCH_MAIL", 180, L"Start Mail"},
    {L"VK_LAUNCH_MEDIA_SELECT", 181, L"Select Media"},
    {L"VK_LAUNCH_APP1", 182, L"Start Application 1"},
    {L"VK_LAUNCH_APP2", 183, L"Start Application 2"},
    {L"VK_OEM_1", 186,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the ';:' key"},
    {L"VK_OEM_PLUS", 187, L"For any country/region, the '+' key"},
    {L"VK_OEM_COMMA", 188, L"For any country/region, the ',' key"},
    {L"VK_OEM_MINUS", 189, L"For any country/region, the '-' key"},
    {L"VK_OEM_PERIOD", 190, L"For any country/region, the '.' key"},
    {L"VK_OEM_2", 191,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '/?' key"},
    {L"VK_OEM_3", 192,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '`~' key"},
    {L"VK_OEM_4", 219,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '[{' key"},
    {L"VK_OEM_5", 220,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the '\\|' key"},
    {L"VK_OEM_6", 221,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the ']}' key"},
    {L"VK_OEM_7", 222,
     L"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the "
     L"'single-quote/double-quote' key"},
    {L"VK_OEM_8", 223, L"Used for miscellaneous characters; it can vary by keyboard."},
    {L"VK_OEM_102", 226, L"Either the angle bracket key or the backslash key on the RT 102-key keyboard"},
    {L"VK_PROCESSKEY", 229, L"IME PROCESS"},
    {L"VK_PACKET", 231,
     L"Used to pass Unicode characters as if they were keystrokes. The VK_PACKET key is the low word of a 32-bit "
     L"Virtual Key value used for non-keyboard input methods. For more information, see Remark in KEYBDINPUT, "
     L"SendInput, WM_KEYDOWN, and WM_KEYUP"},
    {L"VK_PACKET", 231,
     L"Used to pass Unicode characters as if they were keystrokes. The VK_PACKET key is the low word of a 32-bit "
     L"Virtual Key value used for non-keyboard input methods. For more information, see Remark in KEYBDINPUT, "
     L"SendInput, WM_KEYDOWN, and WM_KEYUP"},
    {L"VK_ATTN", 246, L"Attn"},
    {L"VK_CRSEL", 247, L"CrSel"},
    {L"VK_EXSEL", 248, L"ExSel"},
    {L"VK_EREOF", 249, L"Erase EOF"},
    {L"VK_PLAY", 250, L"Play"},
    {L"VK_ZOOM", 251, L"Zoom"},
    {L"VK_NONAME", 252, L"Reserved"},
    {L"VK_PA1", 253, L"PA1"},
    {L"VK_OEM_CLEAR", 254, L"Clear"},
    {nullptr, 0, nullptr},
};

// Builds the text from the fields as they stand now, so it can be called again after they change.
// The result points into the object's own text buffer: nothing is allocated for the caller, and a
// later call writes over it, so a caller that keeps the text must copy it. Null means there is
// nothing to show, either because no key is set or because the table has no row for the code, and
// has to be checked before use.
const wchar_t* KeyInfo::toString() {
    // Code 0 stands for no key, so modifier flags alone give no text, even when all four are set.
    if (vk == 0) return nullptr;
    // The search ends only at a row with both code 0 and a null description. The null name of the
    // row for code 7 therefore does not stop it, and new rows must go above the closing row to be
    // found.
    for (const kx_vkey* row = kx_vkey_list; row->code != 0 || row->desc; ++row) {
        if (row->code != vk) continue;
        // The prefixes have a fixed order, whatever order the keys were pressed in: vk 65 with
        // ctrl and shift set gives "SHIFT+CTRL+A", and vk 116 with alt and win set gives
        // "ALT+WIN+F5".
        std::wstring full = shift ? L"SHIFT+" : L"";
        if (ctrl) full += L"CTRL+";
        if (alt) full += L"ALT+";
        if (win) full += L"WIN+";
        full += row->desc;
        // The text is cut to the buffer; only the VK_PACKET description is that long.
        const size_t length = std::min(full.size(), static_cast<size_t>(kTextSize - 1));
        // Copies the characters without a terminator. Since length is at most kTextSize - 1, one
        // element is left for the zero written next, also when the text was cut.
        std::wmemcpy(text, full.c_str(), length);
        text[length] = L'\0';
        return text;
    }
    // No row matched, for example for code 94. The buffer was not written, so it still holds the
    // text of an earlier successful call.
    return nullptr;
}

// Returns 1 and fills out when the key may serve as the main key of a hotkey, else 0 with out
// untouched, so a rejected press keeps the previous choice. Success does not promise a
// description: code 58 is accepted but has no table row, and toString then returns null.
int KeyInfo::ParseEnterKey(unsigned key, KeyInfo& out) {
    // The first range runs from the space bar over the paging, arrow and editing keys and the
    // digits to the letter Z; the second covers the numeric keypad and F1 to F24. Shift, Ctrl, Alt
    // and the Windows keys (16 to 18, 91 and 92) fall outside both, so pressing a modifier by
    // itself is not taken as a hotkey. Enter (13) and Backspace (8) are refused too.
    const bool accepted = key == VK_TAB || key == VK_ESCAPE || (key >= 32 && key <= 90) || (key >= 96 && key <= 135);
    if (!accepted) return 0;
    // The high bit says the key is down; the low bit is the toggle state and must be masked off.
    // GetKeyState reflects the keyboard messages the calling thread has already taken from its
    // queue, so this belongs in the handling of the key press, on the thread that received it.
    const auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    // All four flags are assigned along with the code, so nothing of an earlier hotkey survives in
    // a reused object. The text buffer is not refreshed here; that takes a call of toString.
    out.vk = static_cast<int>(key);
    out.shift = down(VK_SHIFT);
    out.ctrl = down(VK_CONTROL);
    out.alt = down(VK_MENU);
    // Shift, Ctrl and Alt have codes that cover both sides of the keyboard, but the Windows key
    // has none, so left and right are asked separately.
    out.win = down(VK_LWIN) || down(VK_RWIN);
    return 1;
}
