#pragma once
// The find library's module: its logging category ("zyl.find"), the shared resource
// wrapper of its finders and window, making a window stay on top, the colours of a search,
// and the end of a search (the not-found box and the unloading of the window).

#include <QColor>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <memory>

class QWidget;
class clsResWrapper;

namespace zylfind {

class frmFind;

Q_DECLARE_LOGGING_CATEGORY(lcFind)

namespace ModConstResource {

// The colour of a marked row or node: the system colour "button face" (0x8000000F, as the
// grid takes colours); a tree node shows it as the palette's button colour.
inline constexpr quint32 kMarkColour = 0x8000000Fu;
QColor markColour();

// A new resource wrapper (over "zylres.IRes") for a finder and its window. Each finder
// holds the one made with it and hands it to its window, which shares it: destroying one
// finder never takes the texts from another finder's window, as a wrapper shared by the
// whole library and released with any finder would.
std::shared_ptr<clsResWrapper> NewSharedRes();

// Makes the window stay on top of other windows (or not). The window manager may ignore
// the request (some Wayland compositors do); the window carries Qt::WindowStaysOnTopHint
// either way. Changing the flag of a shown window hides it; the finders set it before
// showing.
void SetTopMost(QWidget* window, bool bTopMost);

// The not-found box: "LBL_FIND_SEARCH_NOT_FOUND" with the information icon and an OK
// button, titled "LBL_FIND_MSG_TITLE".
void ShowNotFound(clsResWrapper& resources);

// The end of a search: with onTop, the not-found box (when nothing was found) while the
// window is still shown, then the window unloaded; without, the window unloaded first.
void EndSearch(frmFind& window, bool onTop, bool found, clsResWrapper& resources);

}  // namespace ModConstResource
}  // namespace zylfind
