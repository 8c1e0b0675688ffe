/*
 * Paints a plugin through a style group looked up by name in its resource manager, using either
 * the plugin's own state or values the caller passes.
 */
#include "Drawing.h"

#include "LibraryServices.h"
#include "duPluginBase.h"
#include "duResManager.h"
#include "duStyle.h"

void DrawPluginDefault(duPlugin* plugin, HDC hdc) {
    if (!plugin || !hdc) return;
    // Null for a plugin that is not valid: nothing of it is read then.
    duResManager* resources = ResManagerOfPlugin(plugin);
    LPCWSTR styleName = resources ? plugin->GetStyle() : nullptr;
    if (!styleName || !*styleName) return;
    // The cast is unchecked, so the requested type must stay DURES_STYLE.
    auto* group = static_cast<duStyleGroup*>(resources->GetResObj(styleName, DURES_STYLE));
    if (!group) return;
    RECT bounds = {};
    plugin->GetRect(&bounds);
    // Only the size is kept: bounds (10, 20, 110, 50) give (0, 0, 100, 30), so the origin of `hdc`
    // must already sit at the plugin's corner.
    RECT client = {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    group->Draw(hdc, &client, plugin->GetState(), plugin->GetText(), plugin->GetAlpha());
}

TESSELUI_API void TESSELUI_CALL DrawByStyle(duPlugin* plugin, LPCWSTR style, HDC hdc, const RECT* rect, UINT state,
                                            LPCWSTR text, int alpha) {
    if (!plugin || !style || !hdc || !rect || !IsValidPlugin(plugin)) return;
    duResManager* resources = ResManagerOfPlugin(plugin);
    if (!resources) return;
    auto* group = static_cast<duStyleGroup*>(resources->GetResObj(style, DURES_STYLE));
    // An unknown style name draws nothing, and the caller is not told.
    if (group) group->Draw(hdc, rect, state, text, alpha);
}
