// Skins generated for the UI library benchmarks: a theme with the kinds of resources real skins use,
// a window description of any number of plugins, a nine-grid picture, all packed as a zip in memory.
#pragma once

#include <string>
#include <vector>

// The generated nine-grid picture: its size and the width of each fixed border part.
constexpr int kNinePictureWidth = 60;
constexpr int kNinePictureHeight = 40;
constexpr int kNineBorder = 10;

// Element tags the plugins of a generated window are made of.
struct PluginTags {
    std::wstring container;            // sections and rows: plugins that hold others
    std::vector<std::wstring> leaves;  // the controls inside the rows, used in turn
};

// PNG bytes of the nine-grid picture (straight alpha: opaque corners and edges, a translucent centre);
// empty when the picture could not be encoded.
std::string MakeNineGridPng();

// The theme: fonts "text" and "title", the picture "nine" (file "nine.png") and the style groups
// "bg", "panel" (the picture in "stretchpartall"), "button", "label" (multi-line text) and "frame".
std::wstring BenchTheme();

// A `duwindow` element named `name` whose subtree holds exactly `plugins` plugins: sections anchored
// to both window edges, rows sized in percent inside them and controls placed by every anchor mode
// inside the rows. Every plugin is named.
std::wstring BenchWindow(const wchar_t* name, int plugins, const PluginTags& tags);

// A whole config.xml around the theme and the window elements.
std::wstring BenchConfig(const std::wstring& theme, const std::wstring& windows);

// The zip archive of a skin: config.xml (UTF-16 with byte-order mark) and nine.png; empty on failure.
std::string BenchArchive(const std::wstring& config, const std::string& png);
