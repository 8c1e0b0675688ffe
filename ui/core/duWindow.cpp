#include "duWindow.h"

#include "Drawing.h"

void duWindow::OnCreate() {
    BindAttribute(DUPT_INT, L"captionheight", &captionHeight_);
    BindAttribute(DUPT_INT, L"minwidth", &minWidth_);
    BindAttribute(DUPT_INT, L"minheight", &minHeight_);
    BindAttribute(DUPT_INT, L"maxwidth", &maxWidth_);
    BindAttribute(DUPT_INT, L"maxheight", &maxHeight_);
    BindAttribute(DUPT_INT, L"x", &x_);
    BindAttribute(DUPT_INT, L"y", &y_);
    BindAttribute(DUPT_INT, L"bordersize", &borderSize_);
    BindAttribute(DUPT_RGN, L"rgn", rgn_, kTextFieldChars);
    BindAttribute(DUPT_BOOL, L"layered", &layered_);
}

void duWindow::OnInit() {
    SetCached(TRUE);
}

void duWindow::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}
