// ctlMainPane: the loads of a collection, of the objects attached to a workflow task, and of a
// multi-object tree (the object's attributes, its row at the top and its folders).

#include "ctlMainPane.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "modUserText.h"

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"
#include "modReplyMessages.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsGridWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

#include <exception>

namespace zylsp {

namespace {


zyl::VbError loadsError(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}


}  // namespace

clsGridWrapper* ctlMainPane::mowGrid() {
    if (!m_mowGrid) {
        m_mowGrid = std::make_unique<clsGridWrapper>();
        m_mowGrid->setResource(zyl::hostSharedRes(host()));
    }
    return m_mowGrid.get();
}

// Sends a built request with the workspace's wrapper and judges the answer as the collection
// and attribute loads do: "OK" and "WARNING" give "OK" (a warning's first message is shown
// when `showWarning`); every other code gives "FAILED" with the composed failure text.
QString ctlMainPane::sendAndJudge(const QString& request, bool showWarning, QString& status, QString& failure) {
    auto* comm = qobject_cast<clsCommWrapper2*>(ws()->ZYLCommWrapper());
    if (!comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
    QString code;
    QVariant messages;
    const QString reply = comm->SendRequest(request, code, messages);
    code = code.toUpper();
    failure.clear();
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        failure = modReplyMessages::composedFirstMessage(messages, comm);
        if (failure.isEmpty())
            failure = modReplyMessages::composedParsedMessage(*comm);
        if (failure.isEmpty())
            failure = comm->FailureDescription();
        status = QStringLiteral("FAILED");
    } else if (code == QLatin1String("WARNING")) {
        // The warning's first message is shown also when the wrapper hands the messages as
        // one text: the parsed reply still holds its code and text, and a warning the user
        // never sees (an object left out of a collection) would go unnoticed.
        if (showWarning) {
            const QString composed = modReplyMessages::composedFirstMessage(messages, comm);
            // Roots of a workspace saved under another project that the current project does not
            // show: told once the load has ended (ctlWorkspace::loadData).
            if (!composed.isEmpty() && ws()->missingRootsToldLater() && composed.contains(QLatin1String("W-030408")))
                ws()->keepMissingRootsAnswer(composed);
            else if (!composed.isEmpty())
                zyl::MsgBox(modUserText::UserMessage(composed), zyl::vb::OKOnly, zyl::hostResText(host(), QStringLiteral("LBL_ZYL_NAME")));
        }
        status = QStringLiteral("OK");
    } else {
        status = QStringLiteral("OK");
    }
    return reply;
}

// A failed load shows the server's answer (instead of nothing) so that the user knows why
// the pane stays empty.
void ctlMainPane::showLoadFailure(const QString& failure) {
    if (failure.isEmpty())
        return;
    // Roots the current project does not show, of a workspace saved under another: the workspace
    // tells of them in one sentence (ctlWorkspace::loadData).
    if (ws() && ws()->missingRootsToldLater() &&
        (failure.contains(QLatin1String("E-030407")) || failure.contains(QLatin1String("W-030408"))))
        return;
    clsXmlWrapper xml;
    zyl::MsgBox(modUserText::UserMessage(xml.xmlDecode(failure)), zyl::vb::Exclamation,
                zyl::hostResText(host(), QStringLiteral("LBL_ZYL_NAME")));
}

void ctlMainPane::addCollectionRows(const QString& type, const QString& reply) {
    static const QStringList known{QStringLiteral("FORMULA"), QStringLiteral("MATERIAL"), QStringLiteral("ITEM"),
                                   QStringLiteral("DOC"),     QStringLiteral("FOLDER"),   QStringLiteral("EO"),
                                   QStringLiteral("MODIFICATION")};
    if (!known.contains(type))
        return;
    clsGridWrapper wrapper;
    wrapper.setResource(zyl::hostSharedRes(host()));
    QVariant keysValues = QVariant::fromValue<QObject*>(ws()->KeysValues());
    wrapper.addNodesToMain(m_grid, m_grid->model()->Row(), reply, pictureOf(type), keysValues);
}

// Every row is added with the grid's redraw off: one layout after the fill.
// Deviation: the link criteria are not set back to empty after the build; the builder clears
// what it held at each build (docs/PROTOCOL.md, section 4), and the empty criteria stayed in it
// for the next request built, whatever its method ("EoInitiate" carried them).
bool ctlMainPane::RefreshCollection(const QVariant& fields, QString& status) {
    try {
        ctlWorkspace* w = ws();
        const QString object = spaceObject();
        ClearMainPane();
        cKeysValues* roots = w->keysValuesList();
        clsUtils utils;
        QString elements;
        const qint32 count = roots->Count();
        for (qint32 i = 1; i <= count; ++i) {
            clsKeysValue* root = roots->member(i);
            elements += utils.getObjByKeysAsXml(object, root->Keys(), root->Values(),
                                                QStringLiteral("IN_OBJECT") + QString::number(i - 1), QStringLiteral("IN_OBJECTS"));
        }
        const QString objects =
            QStringLiteral("<OBJECTS>") + utils.getSeletedFieldsXml(fields, object, false) + elements + QStringLiteral("</OBJECTS>");
        clsXmlWrapper xml;
        IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(host()));
        request->setparams(QStringLiteral("<PARAMS><LINK_CRITERIA>") + xml.xmlEncode(w->getObjectCriteria(object)) +
                         QStringLiteral("</LINK_CRITERIA></PARAMS>"));
        request->setobjects(objects);
        const QString text = request->buildrequest(QStringLiteral("QueryCollectionWorkspace"));
        QString failure;
        const QString reply = sendAndJudge(text, true, status, failure);
        if (status == QLatin1String("OK")) {
            m_grid->model()->setRedraw(0);
            addCollectionRows(object, reply);
            m_grid->model()->setRedraw(1);
        } else {
            showLoadFailure(failure);
        }
        return status == QLatin1String("OK");
    } catch (const std::exception& e) {
        m_grid->model()->setRedraw(1);
        status = QStringLiteral("FAILED");
        ModGeneral::ShowCriticalError(loadsError(e), QStringLiteral("ctlMainPane:RefreshCollection"));
        return false;
    }
}

bool ctlMainPane::RefreshAttachedMP(bool bRestore) {
    ctlWorkspace* w = ws();
    if (!w)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
    ModGeneral::LockWindowUpdates(this);
    try {
        const QString object = spaceObject();
        QVariant restoreKeys, restoreValues;
        if (bRestore) {
            restoreKeys = w->getKeysForObject(object);
            restoreValues = getValuesFromTree(restoreKeys);
        }
        ClearMainPane();
        IObjectDefinitions* objDef = zyl::objectAs<IObjectDefinitions>(zyl::hostObjDef(host()));
        const QVariant taskKeys = objDef->getObjectKeys(QStringLiteral("EO_USER_TASK"));
        const QVariant fields = w->getFieldsForRequest(QStringLiteral("MAIN"));
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForQueryLinksByKeys(QStringLiteral("EO_USER_TASK"), fields, taskKeys,
                                                                       w->property("m_arrAttachedValues"),
                                                                       QStringLiteral("RELATED_") + object);
        IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(host()));
        request->setobjects(objects);
        const QString text = request->buildrequest(QStringLiteral("QueryTaskRelatedObjects"));
        QString status, failure;
        const QString reply = sendAndJudge(text, false, status, failure);
        if (status != QLatin1String("OK")) {
            ModGeneral::UnlockWindowUpdates();
            if (!failure.isEmpty()) {
                clsXmlWrapper xml;
                ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::UserError, xml.xmlDecode(failure)),
                                              QStringLiteral("ctlMainPane:RefreshAttachedMP"));
            }
            return false;
        }
        m_grid->model()->setRedraw(0);
        addCollectionRows(object, reply);
        m_grid->model()->setRedraw(1);
        const zyl::XmlNode gridCols = spaceNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS"));
        if (!gridCols.isNull()) {
            QString layout;
            applyColumns(fields, gridCols, layout);
        }
        bool result = false;
        if (bRestore) {
            clsGridWrapper wrapper;
            wrapper.setResource(zyl::hostSharedRes(host()));
            result = wrapper.SelectObjectRowInGrid(m_grid, restoreKeys, restoreValues);
        }
        ModGeneral::UnlockWindowUpdates();
        m_lngPrevRow = m_grid->model()->Row();
        return result;
    } catch (const std::exception& e) {
        m_grid->model()->setRedraw(1);
        ModGeneral::UnlockWindowUpdates();
        ModGeneral::ShowCriticalError(loadsError(e), QStringLiteral("ctlMainPane:RefreshAttachedMP"));
        return false;
    }
}

// The attribute query of the current object of a multi-object tree ("SelkoQuery").
// Deviation: the link criteria are not set back to empty after the build; the builder clears
// what it held at each build (docs/PROTOCOL.md, section 4), and the empty criteria stayed in it
// for the next request built, whatever its method ("EoInitiate" carried them).
QString ctlMainPane::queryMowObject(const QVariant& fields, QString& status, QString& failure) {
    ctlWorkspace* w = ws();
    const QString object = spaceObject();
    clsXmlWrapper xml;
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(host()));
    request->setparams(QStringLiteral("<PARAMS><LINK_CRITERIA>") + xml.xmlEncode(w->getObjectCriteria(object)) +
                     QStringLiteral("</LINK_CRITERIA></PARAMS>"));
    clsKeysValue* root = w->keysValuesList()->member(1);
    const QVariant keys = root->Keys();
    const QVariant values = isEmptyTree() ? root->Values() : getValuesFromTree(keys);
    clsUtils utils;
    const QString objects = utils.getObjectsXmlForQueryByKeys(object, fields, keys, values, QString(), false);
    request->setobjects(objects);
    const QString text = request->buildrequest(QStringLiteral("SelkoQuery"));
    return sendAndJudge(text, true, status, failure);
}

void ctlMainPane::addMowTop(const QString& type, const QString& reply) {
    QVariant picture;
    if (type == QLatin1String("ITEM") || type == QLatin1String("FORMULA") || type == QLatin1String("MATERIAL"))
        picture = myImageItem();
    else if (type == QLatin1String("DOC"))
        picture = myImageDoc();
    else if (type == QLatin1String("FOLDER"))
        picture = myImageFolder();
    else if (type == QLatin1String("EO"))
        picture = myImageEO();
    else
        return;
    ctlWorkspace* w = ws();
    clsGridWrapper* wrapper = mowGrid();
    wrapper->setobjUI_Def(w->objUI_Def());
    wrapper->setobjViewType(w->viewType());
    const zyl::XmlNode main = spaceNode(QStringLiteral("//SPACE/COMPONENTS/MAIN"));
    wrapper->addNodesToMOW(m_grid, m_grid->model()->Row(), reply, picture, type, QVariant::fromValue(main),
                           w->configuration()->getViewType());
}

bool ctlMainPane::RefreshMOW(const QVariant& fields, QString& status) {
    zyl::FlexGridModel* g = m_grid->model();
    int remembered = g->Row();
    bool ok = true;
    try {
        ctlWorkspace* w = ws();
        const QString object = spaceObject();
        QString failure;
        if (g->Row() == 0 || isEmptyTree()) {
            ClearMainPane();
            w->configuration()->setSpaceObject(object);
            const QString reply = queryMowObject(fields, status, failure);
            if (status == QLatin1String("OK")) {
                m_grid->model()->setRedraw(0);
                addMowTop(object, reply);
                m_grid->model()->setRedraw(1);
                remembered = 1;
            }
        } else {
            const int row = g->Row();
            const QString reply = queryMowObject(fields, status, failure);
            m_grid->model()->setRedraw(0);
            if (status == QLatin1String("OK"))
                mowGrid()->updateMOWObject(m_grid, reply, QVariant::fromValue(spaceNode(QStringLiteral("//SPACE/COMPONENTS/MAIN"))),
                                           object);
            const int level = g->RowOutlineLevel(row);
            while (row + 1 < g->Rows() && g->RowOutlineLevel(row + 1) > level) g->RemoveItem(row + 1);
            g->setRow(row);
            mowGrid()->setobjUI_Def(w->objUI_Def());
            mowGrid()->setobjViewType(w->viewType());
            QString scratch;
            const QString type = getValueFromMainTreeByKey(QStringLiteral("FLAGS.OBJECT_TYPE"), scratch);
            mowGrid()->addFoldersToMOW(m_grid, type, row, w->configuration()->getViewType());
            m_grid->model()->setRedraw(1);
        }
        if (status != QLatin1String("OK")) {
            showLoadFailure(failure);
            ok = false;
        }
    } catch (const std::exception& e) {
        m_grid->model()->setRedraw(1);
        ok = false;
        ModGeneral::ShowCriticalError(loadsError(e), QStringLiteral("ctlMainPane:RefreshMOW"));
    }
    try {
        if (remembered >= 0 && remembered < g->Rows())
            g->setRow(remembered);
    } catch (const zyl::VbError&) {
    }
    return ok;
}

}  // namespace zylsp
