/*
 * Helpers the finders share: the text wrapper, the on-top flag, the mark colour and the closing
 * steps of a search.
 */
#include "ModConstResource.h"

#include "frmFind.h"

#include "clsResWrapper.h"

#include "Dialogs.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace zylfind {

Q_LOGGING_CATEGORY(lcFind, "zyl.find", QtWarningMsg)

namespace ModConstResource {

// Read from the palette at each call, so a changed palette shows at the next search.
QColor markColour() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

std::shared_ptr<clsResWrapper> NewSharedRes() { return std::make_shared<clsResWrapper>(); }

void SetTopMost(QWidget* window, bool bTopMost) {
    if (window) window->setWindowFlag(Qt::WindowStaysOnTopHint, bTopMost);
}

void ShowNotFound(clsResWrapper& resources) {
    zyl::MsgBox(resources.strResString(QStringLiteral("LBL_FIND_SEARCH_NOT_FOUND")),
                zyl::vb::OKOnly | zyl::vb::Information, resources.strResString(QStringLiteral("LBL_FIND_MSG_TITLE")));
}

void EndSearch(frmFind& window, bool onTop, bool found, clsResWrapper& resources) {
    if (onTop) {
        if (!found) ShowNotFound(resources);
        window.Unload();
    } else {
        // The texts can still be read after Unload: the finder holds the wrapper together with its
        // window.
        window.Unload();
        if (!found) ShowNotFound(resources);
    }
}

}  // namespace ModConstResource
}  // namespace zylfind
