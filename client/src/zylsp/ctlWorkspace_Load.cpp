// ctlWorkspace: loading a workspace from a workspace-info document (its file or template,
// the space document, the main pane, the roots, the effective dates), loadData, emptying the
// main pane, the valid-commands collection and the writer of workspace-info documents.

#include "ctlWorkspace.h"

#include "clsActions.h"

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "modSpaceRes.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsStoreWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"
#include "modLog.h"
#include "modOleDragDrop.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "ResourceTexts.h"

#include <QHash>
#include <QResizeEvent>
#include <QSaveFile>

namespace zylsp {

namespace {

const QString kLoadTraceComponent = QStringLiteral("zylsp");
const QString kLoadTraceModule = QStringLiteral("ctlworkspace");

// A value that reads as a date in the user's form or on the wire ("FOREVER" and the empty
// text are no dates).
bool loadIsDateText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("FOREVER"), Qt::CaseInsensitive) == 0)
        return false;
    try {
        return !clsDate().ToServerDate(trimmed).isEmpty();
    } catch (const zyl::VbError&) {
        return false;
    }
}

QString loadRequiredMessage(const QString& name) {
    static const QHash<QString, QString> messages{
        {QStringLiteral("WORKSPACE_MODE"), QStringLiteral("Missing Workspace mode")},
        {QStringLiteral("TYPE"), QStringLiteral("Missing Workspace type")},
        {QStringLiteral("TEMPLATE"), QStringLiteral("Missing Workspace template")},
        {QStringLiteral("LEVELS"), QStringLiteral("Invalid Workspace levels")},
        {QStringLiteral("EFFECTIVITY_DATE"), QStringLiteral("Invalid Workspace effective date")},
        {QStringLiteral("EFFECTIVITY_FROM"), QStringLiteral("Invalid Workspace recommended effective from date")},
        {QStringLiteral("EFFECTIVITY_THRU"), QStringLiteral("Invalid Workspace recommended effective thru date")},
    };
    return messages.value(name);
}

// The copy of the last workspace-info document in TEMP_DIR, written whole (a temporary file
// renamed over the old copy) as UTF-8, so an interrupted write never leaves half a copy.
void loadWriteInfoCopy(const QString& text) {
    try {
        QSaveFile file(modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("xmlWorkspaceInfo.xml"));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:Load", QStringLiteral("the copy xmlWorkspaceInfo.xml"));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:Load", QStringLiteral("the copy xmlWorkspaceInfo.xml"), e);
    }
}

}  // namespace

QString ctlWorkspace::validateWorkspaceInfo(const zyl::XmlDocument& doc, const QString& name, bool required,
                                            const QString& kind) {
    QString value;
    bool valid = false;
    const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//") + name);
    if (!node.isNull()) {
        const QString text = node.text();
        if (kind == QLatin1String("string")) {
            value = text;
            valid = true;
        } else if (kind == QLatin1String("date")) {
            if (loadIsDateText(text)) {
                value = text;
                valid = true;
            }
        } else if (kind == QLatin1String("number")) {
            if (!text.trimmed().isEmpty() && zyl::IsNumeric(text)) {
                value = text;
                valid = true;
            }
        }
    }
    if ((value.isEmpty() || !valid) && required) {
        const QString message = loadRequiredMessage(name);
        if (!message.isEmpty())
            throw zyl::VbError(zyl::err::UserError, message);
    }
    return valid ? value : QString();
}

bool ctlWorkspace::Load(const QString& xmlWorkspaceInfo) {
    modLog::WriteTrace(QStringLiteral("start load workspace"), kLoadTraceComponent, kLoadTraceModule, QStringLiteral("Load"));
    if (!objUI_Def())
        m_objUI_Def = std::make_shared<clsUI_DefWrapper>();
    loadWriteInfoCopy(xmlWorkspaceInfo);
    try {
        zyl::XmlDocument info;
        if (!info.loadXML(xmlWorkspaceInfo))
            return false;
        if (info.documentElement().baseName().toUpper() != QLatin1String("ZYL_WORKSPACE_INFO"))
            throw zyl::VbError(zyl::err::UserError, QStringLiteral("Not a ZYL workspace xml file"));

        QString value = validateWorkspaceInfo(info, QStringLiteral("WORKSPACE_MODE"), false, QStringLiteral("string"));
        if (!value.isEmpty())
            m_strSpaceMode = value;
        value = validateWorkspaceInfo(info, QStringLiteral("METHOD_DEFINING_PARENT"), false, QStringLiteral("string"));
        if (!value.isEmpty())
            m_lngMethodDefiningParent = zyl::CLng(value);
        value = validateWorkspaceInfo(info, QStringLiteral("TYPE"), true, QStringLiteral("string"));
        if (!value.isEmpty())
            m_strSpaceType = value;
        QString viewType;
        if (m_strSpaceType != QLatin1String("MODIF_MANAGER"))
            viewType = validateWorkspaceInfo(info, QStringLiteral("VIEW_TYPE"), true, QStringLiteral("string"));

        // Without a file name the default template of the type is opened, whatever
        // "TEMPLATE" names (it is read, as it always was, and not used).
        m_strFileName = validateWorkspaceInfo(info, QStringLiteral("FILENAME"), false, QStringLiteral("string"));
        if (m_strFileName.isEmpty()) {
            m_bNewSpace = true;
            m_strFileName = zyl::vbText(zyl::CallByName(Host(), QStringLiteral("DefaultTemplate"), {m_strSpaceType}));
            if (m_strFileName.isEmpty())
                return false;
            validateWorkspaceInfo(info, QStringLiteral("TEMPLATE"), false, QStringLiteral("string"));
        }
        if (m_strFileName.isEmpty())
            return false;

        QString spaceText;
        if (m_strSpaceType == QLatin1String("MODIF_MANAGER")) {
            clsStoreWrapper store;
            const QVariant answer = store.IGetModificationFile(m_strFileName, true);
            if (zyl::IsArray(answer))
                spaceText = zyl::vbText(zyl::toArray(answer).at(0, 2));
        } else {
            const zyl::XmlNode inline_ = info.selectSingleNode(QStringLiteral("//CONST_XML_FILE_STRING"));
            if (!inline_.isNull() && !inline_.elementChildren().isEmpty())
                spaceText = inline_.elementChildren().first().xml();
            if (spaceText.isEmpty())
                spaceText = modCache::LoadCachedXml(m_strFileName);
            if (spaceText.isEmpty()) {
                clsStoreWrapper store;
                const QVariant answer = store.IGetTemplateFile(m_strFileName, true);
                if (!zyl::IsArray(answer)) {
                    const QStringList pieces = m_strSpaceType.split(QLatin1Char('_'));
                    const QString label = strResString(QStringLiteral("LBL_") + pieces.value(0));
                    // Deviation: the kind by its caption ("structure"), never as stored
                    // ("STRUCTURE"): the resource texts of the workspace kinds "LBL_STRU" and
                    // "LBL_COL", as the recent files name them; any other kind as it is.
                    const QString stored = pieces.value(1);
                    const QString kindKey = stored == QLatin1String("STRUCTURE") ? QStringLiteral("LBL_STRU")
                                            : stored == QLatin1String("COLLECTION") ? QStringLiteral("LBL_COL")
                                                                                     : QString();
                    const QString kind = kindKey.isEmpty() ? stored : strResString(kindKey).toLower();
                    const QVariant shared = hostValue("objSharedRes");
                    const QString text = zyl::resText(shared, QStringLiteral("MSG_UNABLE_TO_LOAD_WS_TEMPLATE_FILE"), {label, kind});
                    const QString title = zyl::resText(shared, QStringLiteral("TTL_UNABLE_TO_LOAD_WS_TEMPLATE_FILE"), {label, kind});
                    zyl::MsgBox(text, zyl::vb::OKOnly | zyl::vb::Information, title);
                    RaiseWorkspaceEvent(m_strKey, QStringLiteral("CLOSE"));
                    return false;
                }
                const zyl::VbArray file = zyl::toArray(answer);
                spaceText = zyl::vbText(file.at(0, 2));
                modCache::SaveCachedXml(spaceText, zyl::vbText(file.at(0, 0)));
            }
        }
        clsSpaceXmlConfiguration* space = configuration();
        const bool loaded = spaceText.isEmpty() ? space->OpenXMLFile(m_strFileName)
                                                : space->loadXMLString(spaceText, m_strFileName);
        if (!loaded)
            return false;

        m_strSpaceObject = space->getSpaceObject();
        removeDeletedAttrs();
        space->setViewType(viewType);
        m_strMainType = space->getSpaceType();
        m_bAllowDrag = space->getAllowDrag();
        m_bAllowDrop = space->getAllowDrop();
        setSplitterWidth(space->getSplitterWidth());
        m_bRequestNextLevel = space->getRequestNextLevel();
        m_bPropertyVisible = zyl::CBool(space->getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL")));
        m_bViewerVisible = zyl::CBool(space->getSpaceVisibilityComponent(QStringLiteral("VIEWER")));
        if (m_strSpaceObject.isEmpty() || m_strMainType.isEmpty())
            return false;

        const zyl::XmlNode roots = info.selectSingleNode(QStringLiteral("//ROOT_OBJECTS"));
        const zyl::XmlNode data = info.selectSingleNode(QStringLiteral("//SPACE/DATA"));
        bool rootsToLoad = false;
        if (!m_strSpaceMode.isEmpty()) {
            if (!roots.isNull())
                rootsToLoad = !roots.elementChildren().isEmpty();
            else if (!data.isNull())
                rootsToLoad = !data.elementChildren().isEmpty();
        }
        value = validateWorkspaceInfo(info, QStringLiteral("LEVELS"), false, QStringLiteral("number"));
        if (!value.isEmpty())
            space->setLevels(zyl::CInt(value));
        if (m_lngMethodDefiningParent == ByEffectiveDate)
            rootsToLoad = false;
        QString effectiveDate = validateWorkspaceInfo(info, QStringLiteral("EFFECTIVITY_DATE"), false, QStringLiteral("date"));
        if (effectiveDate.isEmpty())
            effectiveDate = validateWorkspaceInfo(info, QStringLiteral("DATE"), false, QStringLiteral("date"));
        space->setEffectivityDate(effectiveDate);
        value = validateWorkspaceInfo(info, QStringLiteral("EFFECTIVITY_FROM"), false, QStringLiteral("string"));
        if (!value.isEmpty())
            m_strEffectivityFrom = value;
        value = validateWorkspaceInfo(info, QStringLiteral("EFFECTIVITY_THRU"), false, QStringLiteral("string"));
        if (!value.isEmpty())
            m_strEffectivityThru = value;
        value = validateWorkspaceInfo(info, QStringLiteral("SPACE_TITLE"), false, QStringLiteral("string"));
        if (!value.isEmpty())
            m_strStaticTitle = value;

        m_mainPane->setWorkspace(this);
        m_mainPane->Init(m_strSpaceType.contains(QLatin1String("ATTACHED")) ? QStringLiteral("ATTACHED") : QString());
        m_mainPane->setSpaceType(m_strMainType);
        if (effectiveDate.isEmpty()) {
            m_strEffMode = QStringLiteral("CALCULATED_DATE_MODE");
            m_mainPane->setWSEffectiveDate(QString());
        } else {
            m_strEffMode = QStringLiteral("FIXED_DATE_MODE");
            m_mainPane->setWSEffectiveDate(effectiveDate);
        }
        bool differentConnection = false;
        AddData(differentConnection);

        // A structure with roots to load asks its parameters (levels and date) when the
        // host's options call for the prompt.
        bool paramsAnswer = true;
        if (m_strMainType == QLatin1String("STRUCTURE") && rootsToLoad)
            paramsAnswer = AskSpaceInitVals();
        const bool sameConnection = space->checkSpaceConnection(UserName(), DBConnection(), ProjectID());
        if (!paramsAnswer || !sameConnection) {
            ModGeneral::UnlockWindowUpdates();
            RaiseWorkspaceEvent(m_strKey, QStringLiteral("CLOSE"));
            return false;
        }

        const zyl::XmlNode attachedTo = info.selectSingleNode(QStringLiteral("//ATTACHED_TO"));
        const zyl::XmlNode cpcTabs = info.selectSingleNode(QStringLiteral("//CPC_TABS"));
        if (!cpcTabs.isNull())
            space->setVisibleTabs(cpcTabs);
        applyValidCommands(info);
        if (!attachedTo.isNull()) {
            const QList<zyl::XmlNode> children = attachedTo.elementChildren();
            if (children.size() > 0)
                m_TaskName = getTaskName(children.at(0).xml());
            if (children.size() > 1)
                readAttachedObject(children.at(1).xml());
        }
        if (!roots.isNull()) {
            // The count is not limited to 16 bits: a workspace may hold any number of roots.
            const QList<zyl::XmlNode> children = roots.elementChildren();
            for (const zyl::XmlNode& child : children) {
                if (!AddObjectToMain(child.xml())) {
                    ModGeneral::UnlockWindowUpdates();
                    RaiseWorkspaceEvent(m_strKey, QStringLiteral("CLOSE"));
                    return false;
                }
            }
        }
        // Deviation: the roots a workspace opens with are no change of it, unless the user made
        // the workspace in the new-workspace dialog ("NEW_BY_USER"): one opened for him (Open
        // in structure from a row, a query result, an order from the task list) asked to be
        // saved at exit without his having changed anything in it.
        const bool newByUser = validateWorkspaceInfo(info, QStringLiteral("NEW_BY_USER"), false, QStringLiteral("string")) ==
                               QLatin1String("1");
        if (!newByUser)
            setIsDirty(false);

        showPanes();
        if (!m_objActions)
            loadActionStates();
        for (const char* component : {"TRACEPANEL", "VIEWER", "PROPERTYPANEL"}) {
            const QString name = QString::fromLatin1(component);
            VisibleComponent(name, zyl::CBool(getSpaceVisibilityComponent(name)));
        }

        m_strLayoutPrefix = SpaceCaption();
        setEnableWorkSpace(true);
        modLog::WriteTrace(QStringLiteral("end load workspace"), kLoadTraceComponent, kLoadTraceModule, QStringLiteral("Load"));
        return true;
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:Load"));
        return false;
    }
}

bool ctlWorkspace::loadData() {
    m_bLoadingData = true;
    m_missingRootsToldLater = configuration()->savedUnderOtherProject();
    m_missingRootsAnswer.clear();
    try {
        if (zyl::IsArray(m_arrAttachedValues) || keysValuesList()->Count() >= 1)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
    } catch (...) {
        m_bLoadingData = false;
        throw;
    }
    m_bLoadingData = false;
    // The refresh may have closed the workspace (the user declined to open its root in the
    // other mode): there is nothing left to load into.
    if (!m_objHost) {
        qCInfo(zyl::lcWorkspace()) << "ctlWorkspace:loadData: the workspace was closed while its roots were read";
        return false;
    }
    // Saved under another project, and the current project shows none of its objects: the
    // workspace says why it stays empty, and closes.
    clsSpaceXmlConfiguration* space = configuration();
    if (space->savedUnderOtherProject() && keysValuesList()->Count() >= 1 && m_mainPane->TreeIsEmpty()) {
        const auto named = [](const QString& project) {
            return project.trimmed().isEmpty() ? modSpaceRes::strResString(QStringLiteral("LBL_ALL_PROJECTS")) : project.trimmed();
        };
        zyl::MsgBox(modSpaceRes::strResString(QStringLiteral("MSG_SPACE_NOT_IN_PROJECT"), {named(space->savedUnderProject()), named(ProjectID())}),
                    zyl::vb::OKOnly | zyl::vb::Information, modSpaceRes::strResString(QStringLiteral("LBL_ZYL_TITLE")));
        RaiseWorkspaceEvent(m_strKey, QStringLiteral("CLOSE"));
        return false;
    }
    // Saved under another project, and the current project shows the roots of the structure but
    // nothing below them: the workspace stays and says why, once (it showed the roots alone
    // without a word, as if the structure were empty).
    if (space->savedUnderOtherProject() && m_strSpaceType.toUpper().contains(QLatin1String("STRUCTURE")) &&
        !m_mainPane->TreeIsEmpty()) {
        const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
        const int rows = g->Rows() - g->FixedRows();
        if (rows > 0 && rows <= keysValuesList()->Count()) {
            const auto named = [](const QString& project) {
                return project.trimmed().isEmpty() ? modSpaceRes::strResString(QStringLiteral("LBL_ALL_PROJECTS")) : project.trimmed();
            };
            zyl::MsgBox(modSpaceRes::strResString(QStringLiteral("MSG_SPACE_ONLY_ROOTS_IN_PROJECT"),
                                                  {named(space->savedUnderProject()), named(ProjectID())}),
                        zyl::vb::OKOnly | zyl::vb::Information, modSpaceRes::strResString(QStringLiteral("LBL_ZYL_TITLE")));
        }
    }
    if (!m_missingRootsAnswer.isEmpty()) {
        zyl::MsgBox(m_missingRootsAnswer, zyl::vb::OKOnly | zyl::vb::Exclamation,
                    modSpaceRes::strResString(QStringLiteral("LBL_ZYL_NAME")));
        m_missingRootsAnswer.clear();
    }
    // Deviation: a tree of the workspace's roots that the load could not show (the server refused
    // it, or its reply could not be read; the reason was shown by the load) closes the workspace,
    // which has nothing to show: it stayed open as an empty tree beside a property pane of empty
    // rows without headers, looking like a structure without rows. A refusal that empties the
    // space as the server asks (a root that no longer exists) keeps it open, empty, as before.
    if (m_mainPane->treeRefused() && keysValuesList()->Count() >= 1 && m_mainPane->TreeIsEmpty()) {
        setIsDirty(false);
        RaiseWorkspaceEvent(m_strKey, QStringLiteral("CLOSE"));
        return false;
    }
    try {
        ToggleSpaceState(m_mainPane->TreeIsEmpty() ? 1 : 3);
        refreshCreateDropDown();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:loadData", QStringLiteral("the tool states"));
        return false;
    }
    return true;
}

void ctlWorkspace::ClearMainPane() {
    m_mainPane->ClearMainPane();
    m_KeysValuesRef.clear();
    m_KeysValues = std::make_unique<cKeysValues>();
    RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
    refreshCreateDropDown();
}

void ctlWorkspace::applyValidCommands(const zyl::XmlDocument& doc) {
    const zyl::XmlNode commands = doc.selectSingleNode(QStringLiteral("//VALID_COMMANDS"));
    if (commands.isNull())
        return;
    for (const zyl::XmlNode& child : commands.elementChildren())
        addValidCommand(child);
}

// A later child of the same name replaces an earlier one.
void ctlWorkspace::addValidCommand(const zyl::XmlNode& node) {
    const QString name = node.baseName();
    if (name.isEmpty())
        return;
    if (m_colValidCommands.Exists(name))
        m_colValidCommands.Remove(name);
    m_colValidCommands.Add(node.text(), name);
}

QString ctlWorkspace::getValidCommand(const QString& name) {
    return m_colValidCommands.Exists(name) ? zyl::vbText(m_colValidCommands.item(name)) : QString();
}

void ctlWorkspace::setProjectTabVisible(bool visible) {
    const zyl::XmlDocument doc = configuration()->xmlOptSpace();
    zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//TABS/PROJECT/VISIBLE"));
    if (!node.isNull())
        node.setText(visible ? QStringLiteral("True") : QStringLiteral("False"));
    node = doc.selectSingleNode(QStringLiteral("//TABS/PROJECT/SYSTEM"));
    if (!node.isNull())
        node.setText(QStringLiteral("False"));
}

void ctlWorkspace::AddData(bool& bDifferentConnection) {
    try {
        QVariant keys;
        configuration()->getKeysValues(keys, keysValuesList(), bDifferentConnection);
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:AddData"));
    }
}

void ctlWorkspace::raiseGotFocus() {
    if (SpaceObject() != QLatin1String("MODIFICATION"))
        RaiseWorkspaceEvent(m_strKey, QStringLiteral("GOT_FOCUS"));
}

// Type, mode and dates are placed into the document as text, escaped once, so that a value
// holding markup ("</TYPE><TYPE>") cannot change the document's elements; the root objects
// are markup already and go in as they are.
QString ctlWorkspace::buildWorkspaceInfoXml(const QString& strType, const QString& strRootObjects, const QVariant& vMode,
                                            const QString& strEffDate, const QString& strEffFrom,
                                            const QString& strEffThru) {
    clsXmlWrapper xml;
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + xml.xmlEncode(strType) + QStringLiteral("</TYPE><WORKSPACE_MODE>") +
           xml.xmlEncode(zyl::vbText(vMode)) + QStringLiteral("</WORKSPACE_MODE><EFFECTIVITY_DATE>") + xml.xmlEncode(strEffDate) +
           QStringLiteral("</EFFECTIVITY_DATE><EFFECTIVITY_FROM>") + xml.xmlEncode(strEffFrom) +
           QStringLiteral("</EFFECTIVITY_FROM><EFFECTIVITY_THRU>") + xml.xmlEncode(strEffThru) +
           QStringLiteral("</EFFECTIVITY_THRU><ROOT_OBJECTS>") + strRootObjects +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

}  // namespace zylsp
