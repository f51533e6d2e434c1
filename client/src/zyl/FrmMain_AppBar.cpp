// The main window's application bar: the control "zylappbar.appbar" inside picAppBar, the
// bar logic (clsStencilBar) and what choosing or deleting one of its entries does.

#include "FrmMain.h"
#include "IAppBar.h"

#include "MainFrame.h"
#include "clsStencilBar.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QFrame>
#include <QVBoxLayout>
#include <QWidget>

clsStencilBar* FrmMain::StencilBar() {
    if (!m_stencilBar) {
        m_appBar1 = zyl::CreateObject(QStringLiteral("zylappbar.appbar"));
        auto* control = qobject_cast<QWidget*>(m_appBar1.get());
        if (!control) {
            m_appBar1.reset();
            throw zyl::VbError(zyl::err::CannotCreateObject,
                               QStringLiteral("ActiveX component can't create object: zylappbar.appbar"));
        }
        control->setObjectName(QStringLiteral("appbar1"));
        // At the top left of the container, as high as it and 50 twips (3 pixels) narrower.
        auto* layout = new QVBoxLayout(m_appBar);
        layout->setContentsMargins(0, 0, 3, 0);
        layout->addWidget(control);
        control->show();
        connect(control, SIGNAL(ItemChosen(QString, QString)), this, SLOT(appbar1_ItemChosen(QString, QString)));
        connect(control, SIGNAL(ItemDelete(QString, QString)), this, SLOT(appbar1_ItemDelete(QString, QString)));
        m_stencilBar = new clsStencilBar(control, this);
    }
    if (clsSharedRes* res = modGlobals::SharedRes()) {
        const qint16 charset = zyl::CInt(res->strResString(QStringLiteral("FONT_CHARSET")));
        zyl::appBar(m_appBar1.get()).SetBarFont(res->strResString(QStringLiteral("FONT1")), 8, charset);
    }
    return m_stencilBar;
}

namespace {

// The Data of the entry under the item key in the band area's current group.
QString appBarItemData(QObject* appBar, const QString& item) {
    IAppBarGroup& group = zyl::appBarGroup(zyl::bandAreaOf(appBar).CurrentGroup());
    const QVariant entry = zyl::toCollection(group.GroupItems()).item(item);
    return zyl::vbText(zyl::appBarItem(zyl::toObject(entry)).Data());
}

}  // namespace

// An entry that cannot be read is logged and nothing is opened; the guard never stays set.
void FrmMain::appbar1_ItemChosen(const QString& group, const QString& item) {
    if (m_itemOpening) return;
    m_itemOpening = true;
    try {
        const QString data = appBarItemData(m_appBar1.get(), item);
        if (group == QLatin1String("keyWorkSpaces")) {
            if (m_mainFrame) m_mainFrame->OpenWorkspace(data);
        } else if (group == QLatin1String("keyQueries")) {
            OpenQuery(data);
        }
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcUi(), "frmMain:appbar1_ItemChosen", error.description());
    }
    m_itemOpening = false;
}

void FrmMain::appbar1_ItemDelete(const QString& group, const QString& item) {
    ModGeneral::SetMousePointer(11);
    try {
        const QString data = appBarItemData(m_appBar1.get(), item);
        if (m_mainFrame) {
            if (group == QLatin1String("keyWorkSpaces"))
                m_mainFrame->DeleteWorkspace(data);
            else if (group == QLatin1String("keyQueries"))
                m_mainFrame->DeleteQuery(data);
        }
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcUi(), "frmMain:appbar1_ItemDelete", error.description());
    }
    ModGeneral::SetMousePointer(0);
}
