/*
 * Builds a plugin tree by recursion, in document order: each call reads one plugin, then creates,
 * links and reads its child elements.
 */
#include "PluginLoader.h"

#include "PluginFactory.h"
#include "PluginTree.h"
#include "SkinDiagnostics.h"
#include "SkinDocument.h"
#include "TypeInfo.h"

BOOL LoadPluginTree(duPluginBase* plugin, TiXmlElement* element, PluginHost* host) {
    if (!plugin || !plugin->LoadFromXml(element, host)) return FALSE;
    for (TiXmlElement* childElement = element->FirstChildElement(); childElement;
         childElement = childElement->NextSiblingElement()) {
        du_ptr<duPluginBase> child = CreatePlugin(ElementTag(childElement).c_str());
        if (!child) {
            skindiag::Report(childElement, L"unknown element <" + ElementTag(childElement) +
                                               L">: it is skipped with everything inside it");
            continue;
        }
        RegisterTypeInfo(child.get());
        duPluginBase* linked = child.release();  // the tree owns it from here
        // Linked before it is read, so the child already has its parent while LoadFromXml runs.
        AppendChild(plugin, linked);
        // The result is not used: a child that fails to read stays linked, and its siblings are
        // still read.
        LoadPluginTree(linked, childElement, host);
    }
    return TRUE;
}
