/*
 * Fills the view's whole client rectangle with one flat light grey, and registers the view's
 * runtime class.
 */
#include "PlaceholderView.h"

#include "platform/DeviceContext.h"

namespace {

constexpr COLORREF GroundColour = RGB(240, 240, 240);

}  // namespace

// The runtime entry names CView as its base and builds instances through CreateRuntimeObject.
const CRuntimeClass CPlaceholderView::Runtime{"CPlaceholderView", &CView::Runtime, &CreateRuntimeObject<CPlaceholderView>};

void CPlaceholderView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, GroundColour);
}
