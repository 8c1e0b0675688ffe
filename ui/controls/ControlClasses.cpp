#include "controls/ControlClasses.h"

#include <iterator>

#include "controls/duAnimation.h"
#include "controls/duButton.h"
#include "controls/duComboBox.h"
#include "controls/duListBox.h"
#include "controls/duEdit.h"
#include "controls/duMLEdit.h"
#include "controls/duLEDTimer.h"
#include "controls/duListBoxEx.h"
#include "controls/duFlash.h"
#include "controls/duHeaderCtrl.h"
#include "controls/duHwndObj.h"
#include "controls/duLayout.h"
#include "controls/duListCtrl.h"
#include "controls/duMenu.h"
#include "controls/duPie.h"
#include "controls/duRemoteCtrl.h"
#include "controls/duReportView.h"
#include "controls/duSlider.h"
#include "controls/duScroll.h"
#include "controls/duStatic.h"
#include "controls/duTabButton.h"
#include "controls/MenuPopup.h"
#include "core/PluginFactory.h"
#include "core/PopupMenuHooks.h"

// A control family adds one row per class it makes.
const PluginClass kControlClasses[] = {
    // Buttons and text controls.
    {L"button", &MakePlugin<duButton>},
    {L"checkbox", &MakePlugin<duCheckBox>},
    {L"radio", &MakePlugin<duRadio>},
    {L"link", &MakePlugin<duLink>},
    {L"static", &MakePlugin<duStatic>},
    {L"staticex", &MakePlugin<duStaticEx>},
    // Edit controls.
    {L"edit", &MakePlugin<duEdit>},
    {L"spin", &MakePlugin<duSpin>},
    {L"mledit", &MakePlugin<duMLEdit>},
    // Layout containers and animation.
    {L"layout", &MakePlugin<duLayout>},
    {L"gridlayout", &MakePlugin<duGridLayout>},
    {L"animation", &MakePlugin<duAnimation>},
    {L"gifctrl", &MakePlugin<duGifCtrl>},
    {L"ledtimer", &MakePlugin<duLEDTimer>},
    {L"pie", &MakePlugin<duPie>},
    // Scroll bars and scrolled views.
    {L"scrollbar", &MakePlugin<duScroll>},
    {L"scrollview", &MakePlugin<duScrollView>},
    {L"scrollcontainer", &MakePlugin<duScrollContainer>},
    // Slider, progress bar and splitter.
    {L"slider", &MakePlugin<duSlider>},
    {L"progress", &MakePlugin<duProgress>},
    {L"splitter", &MakePlugin<duSplitter>},
    // Tab buttons and the pager.
    {L"tabbutton", &MakePlugin<duTabButton>},
    {L"page", &MakePlugin<duPage>},
    // Popup menus and the menu bar.
    {L"menu", &MakePlugin<duMenu>},
    {L"menuitem", &MakePlugin<duMenuItem>},
    {L"menubar", &MakePlugin<duMenuBar>},
    // Embedded windows, the Flash control and the remote scroll control.
    {L"hwndobj", &MakePlugin<duHwndObj>},
    {L"flash", &MakePlugin<duFlash>},
    {L"remotectrl", &MakePlugin<duRemoteCtrl>},
    // The text list and the combo box.
    {L"listbox", &MakePlugin<duListBox>},
    {L"combobox", &MakePlugin<duComboBox>},
    // The list of child rows.
    {L"listboxex", &MakePlugin<duListBoxEx>},
    // The report view: a grid of text cells under a band of column captions.
    {L"reportview", &MakePlugin<duReportView>},
    // The column header and the list control of cloned rows.
    {L"headerctrl", &MakePlugin<duHeaderCtrl>},
    {L"listctrl", &MakePlugin<duListCtrl>},
};
const std::size_t kControlClassCount = std::size(kControlClasses);

void RegisterControlClasses() {
    RegisterPluginClasses(kControlClasses, kControlClassCount);
    // The popup menus serve Plugin_TrackPopupMenu, Plugin_EndMenu and the loaders.
    menupopup::SetHooks(menupopup::Hooks());
}
