// ctlWorkspace: saving the workspace (as its file, under a new name, as a template, as a
// modification file), closing it, its window caption, the release of everything before the
// window removes the control, and the workspace event.

#include "ctlWorkspace.h"

#include "clsActions.h"

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsGrid.h"
#include "clsXmlWrapper.h"
#include "modLog.h"

#include "Dispatch.h"
#include "IPropertyPane.h"
#include "IWorkspaceDialogs.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include <exception>

namespace zylsp {

namespace {

zyl::VbError saveErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

// The text of an element of the dialog's result; "" when it is absent or the text is no XML.
QString saveDialogValue(const QString& xmlResult, const QString& xpath) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(xmlResult))
        return QString();
    const zyl::XmlNode node = doc.selectSingleNode(xpath);
    return node.isNull() ? QString() : node.text();
}

void saveTrace(const QString& action, const QString& procedure) {
    modLog::WriteTrace(action, QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"), procedure);
}

}  // namespace

QString ctlWorkspace::workspaceEventText(const QString& strKey, const QString& strAction) {
    // Key and action are escaped once, so that the window always reads the text as XML.
    clsXmlWrapper xml;
    return QStringLiteral("<XML><KEY>") + xml.xmlEncode(strKey) + QStringLiteral("</KEY><ACTION>") + xml.xmlEncode(strAction) +
           QStringLiteral("</ACTION></XML>");
}

void ctlWorkspace::RaiseWorkspaceEvent(const QString& strKey, const QString& strAction) {
    emit WorkspaceEvent(workspaceEventText(strKey, strAction));
}

IWorkspaceDialogs& ctlWorkspace::dialogs() {
    QObject* d = zyl::toObject(hostValue("Dialogs"));
    if (!d)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no workspace dialogs"));
    return zyl::workspaceDialogs(d);
}

// The engineering-order types of the rows in an "EO" workspace; nothing otherwise.
QString ctlWorkspace::eoTypesOrEmpty(QVariant& eoTypes) {
    eoTypes = QVariant();
    if (SpaceObject() == QLatin1String("EO")) {
        QString scratch;
        eoTypes = m_mainPane->getCollectionValuesFromTreeByKey(QStringLiteral("EO_TYPE"), scratch);
    }
    return QString();
}

void ctlWorkspace::runSave(const QString& place, const std::function<void()>& body) {
    ModGeneral::SetMousePointer(11);
    try {
        body();
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(saveErrorOf(e), place);
    }
    ModGeneral::UnlockWindowUpdates();
    ModGeneral::SetMousePointer(0);
}

// The workspace is marked clean only once the store has taken the file: a store that fails
// is reported, raises no "SAVE" and leaves the workspace dirty, so that the window asks
// again when it is closed.
void ctlWorkspace::SaveWorkSpace() {
    if (m_bNewSpace) {
        // A new workspace has no file yet: the save-as dialog names one.
        IWorkspaceDialogs& d = dialogs();
        d.setWorkspaceType(m_strSpaceType);
        d.setWorkspaceName(configuration()->SpaceFilePathName());
        SaveWorkSpaceAs();
        return;
    }
    runSave(QStringLiteral("ctlWorkspace:SaveWorkSpace"), [this] {
        saveTrace(QStringLiteral("Start Save Workspace"), QStringLiteral("SaveWorkSpace"));
        IWorkspaceDialogs& d = dialogs();
        d.setWorkspaceType(m_strSpaceType);
        d.setWorkspaceName(configuration()->SpaceFilePathName());
        emit ChangeTitle();
        m_mainPane->SaveMainPane();
        QVariant eoTypes;
        eoTypesOrEmpty(eoTypes);
        clsSpaceXmlConfiguration* space = configuration();
        space->setKeysValues(keysValuesList(), space->getLevels(), m_mainPane->getEffectivityDate(), UserName(),
                             DBConnection(), ProjectID(), m_strSpaceMode, eoTypes);
        space->saveWorkspaceFile();
        setIsDirty(false);
        RaiseWorkspaceEvent(m_strKey, QStringLiteral("SAVE"));
        saveTrace(QStringLiteral("End Save Workspace"), QStringLiteral("SaveWorkSpace"));
    });
}

void ctlWorkspace::SaveWorkSpaceAs() {
    runSave(QStringLiteral("ctlWorkspace:SaveWorkSpaceAs"), [this] {
        IWorkspaceDialogs& d = dialogs();
        d.setWorkspaceType(m_strSpaceType);
        d.setWorkspaceName(m_bNewSpace ? SpaceCaption() : configuration()->SpaceFilePathName());
        ModGeneral::SetMousePointer(0);
        if (!d.ShowSave())
            return;
        ModGeneral::SetMousePointer(11);
        const QString name = saveDialogValue(d.xmlResult(),
                                             QStringLiteral("//ZYL_DIALOG/WORKSPACE_NAME"));
        clsSpaceXmlConfiguration* space = configuration();
        const QString previousPath = space->SpaceFilePathName();
        const QString previousName = m_strFileName;
        const bool previousNew = m_bNewSpace;
        try {
            space->saveWorkspaceFileAs(name);
            m_strFileName = name;
            m_bNewSpace = false;
            emit ChangeTitle();
            m_mainPane->SaveMainPane();
            QVariant eoTypes;
            eoTypesOrEmpty(eoTypes);
            space->setKeysValues(keysValuesList(), space->getLevels(), space->getEffectivityDateValue(), UserName(),
                                 DBConnection(), ProjectID(), m_strSpaceMode, eoTypes);
            space->saveWorkspaceFile();
        } catch (...) {
            // A store that failed leaves the workspace as it was: its file name, its new-space
            // flag and its dirty flag.
            space->setSpaceFilePathName(previousPath);
            m_strFileName = previousName;
            m_bNewSpace = previousNew;
            throw;
        }
        setIsDirty(false);
        RaiseWorkspaceEvent(m_strKey, QStringLiteral("SAVE"));
    });
}

// Both template commands: the save-as-template dialog, the template stored, "SAVE" raised.
void ctlWorkspace::saveAsTemplate(const QString& place) {
    runSave(place, [this] {
        IWorkspaceDialogs& d = dialogs();
        d.setWorkspaceType(m_strSpaceType);
        d.setWorkspaceName(configuration()->SpaceFilePathName());
        ModGeneral::SetMousePointer(0);
        if (!d.ShowSaveAsTemplate())
            return;
        ModGeneral::SetMousePointer(11);
        const QString result = d.xmlResult();
        const QString name = saveDialogValue(result, QStringLiteral("//ZYL_DIALOG/WORKSPACE_NAME"));
        const bool allProjects = saveDialogValue(result, QStringLiteral("//ALL_PROJECTS")) == QLatin1String("1");
        configuration()->saveTemplateFile(name, allProjects);
        RaiseWorkspaceEvent(m_strKey, QStringLiteral("SAVE"));
        m_mainPane->Refresh(false);
    });
}

void ctlWorkspace::SaveWorkspaceAsTemplate() { saveAsTemplate(QStringLiteral("ctlWorkspace:SaveWorkSpaceAsTemplate")); }

void ctlWorkspace::SaveAttachedWorkSpaceAsTemplate() {
    saveAsTemplate(QStringLiteral("ctlWorkspace:SaveAttachedWorkSpaceAsTemplate"));
}

void ctlWorkspace::SaveModificationSpace() {
    runSave(QStringLiteral("ctlWorkspace:SaveModificationSpace"), [this] {
        m_mainPane->SaveMainPane();
        clsSpaceXmlConfiguration* space = configuration();
        QVariant noEoTypes;
        space->setKeysValues(keysValuesList(), space->getLevels(), m_mainPane->getEffectivityDate(), UserName(),
                             DBConnection(), ProjectID(), m_strSpaceMode, noEoTypes);
        space->saveModificationFile();
    });
}

// Every error of the save is reported by the save itself (its critical-error report); what
// escapes that is reported here too rather than dropped, so a failed save is never silent.
void ctlWorkspace::Save() {
    try {
        SaveWorkSpace();
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(saveErrorOf(e), QStringLiteral("ctlWorkspace:Save"));
    }
}

void ctlWorkspace::SaveAs() {
    SaveWorkSpaceAs();
}

void ctlWorkspace::SaveAsTemplate() {
    SaveWorkspaceAsTemplate();
}

void ctlWorkspace::CloseWorkspace() {
    RaiseWorkspaceEvent(m_strKey, QStringLiteral("CLOSE"));
}

// A workspace whose objects another window of the program changed says so after its title,
// until its main pane is read again.
QString ctlWorkspace::fullSpaceCaption() {
    const QString caption = spaceCaptionOfMode();
    return m_bOutOfDate ? caption + QStringLiteral(" - ") + strResString(QStringLiteral("LBL_OUT_OF_DATE")) : caption;
}

QString ctlWorkspace::spaceCaptionOfMode() {
    if (!m_strStaticTitle.isEmpty())
        return m_strStaticTitle;
    const QString titleKey = configuration()->getTitle();
    if (SpaceObject() == QLatin1String("MODIFICATION"))
        return strResString(titleKey);
    if (m_strMainType == QLatin1String("COLLECTION")) {
        if (m_strSpaceType.contains(QLatin1String("ATTACHED"))) {
            const QString label = SpaceObject() == QLatin1String("ITEM")  ? QStringLiteral("Item")
                                  : SpaceObject() == QLatin1String("DOC") ? QStringLiteral("Document")
                                                                          : QString();
            return m_TaskName + QLatin1Char(' ') + strResString(QStringLiteral("LBL_TASK_NAME")) + QLatin1Char(' ') + label +
                   QLatin1Char(' ') + strResString(QStringLiteral("LBL_ATTACH")) + QStringLiteral(" (") +
                   strResString(titleKey) + QLatin1Char(')');
        }
        return SpaceCaption();
    }
    if (m_strMainType == QLatin1String("MULTI_OBJECT_TREE"))
        return SpaceCaption();
    if (m_strMainType == QLatin1String("STRUCTURE")) {
        const QString date = clsDate().ToDisplayDate(m_mainPane->getEffectivityDate());
        if (!m_strSpaceMode.isEmpty()) {
            const QString label = m_strSpaceMode == QLatin1String("Work-in-progress")
                                      ? strResString(QStringLiteral("LBL_WORK_IN_PROGRESS"))
                                  : m_strSpaceMode == QLatin1String("Released") ? strResString(QStringLiteral("LBL_WORK_IN_RELEASED"))
                                                                                : QString();
            return SpaceCaption() + QStringLiteral(" (") + label + QLatin1Char(' ') + strResString(QStringLiteral("LBL_MODE")) +
                   QStringLiteral(" - ") + date + QLatin1Char(')');
        }
        if (SpaceObject() == QLatin1String("EO"))
            return SpaceCaption();
        return SpaceCaption() + QStringLiteral(" ( ") + date + QStringLiteral(" )");
    }
    return QString();
}

// The container's CloseMe, its errors ignored (logged).
void ctlWorkspace::releasePropertyPaneTabs() {
    QObject* container = propertyPane();
    if (!container)
        return;
    try {
        zyl::propertyPaneOf(container).CloseMe();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:releasePropertyPaneTabs", QStringLiteral("CloseMe"), e);
    }
}

// Every step runs, whatever failed before it (each failure is logged).
void ctlWorkspace::CleanUp() {
    m_bClosed = true;
    const auto step = [](const char* what, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:CleanUp", QString::fromLatin1(what), saveErrorOf(e));
        }
    };
    step("hiding the panes", [this] {
        if (ctlTracePane* trace = tracePane())
            trace->setVisible(false);
        if (QObject* container = propertyPane())
            zyl::SetProperty(container, QStringLiteral("Visible"), false);
        if (m_mainPane)
            m_mainPane->setVisible(false);
    });
    step("closing the workflow editor", [this] { objWFEditor_UnloadEditor(); });
    step("the property-pane tabs", [this] { releasePropertyPaneTabs(); });
    step("the cached grid layouts", [this] {
        if (m_bNewSpace && !m_strLayoutPrefix.isEmpty()) {
            clsGrid layouts;
            layouts.setLayoutPrefix(m_strLayoutPrefix);
            layouts.DeleteLayoutFiles();
        }
    });
    step("the object fields", [this] {
        if (m_mainPane)
            disconnect(m_mainPane, nullptr, this, nullptr);
        m_clsConfiguration.reset();
        m_KeysValuesRef.clear();
        m_KeysValues.reset();
        m_picSpaceIcon = QVariant();
        m_objFind.clear();
        m_objCommWrapper.reset();
        m_objCommWrapperRef.clear();
        m_objToolBars = QVariant();
        m_prevToolBar = QVariant();
        // The action object may be running the command that closed this workspace: it goes
        // once that command has returned to the event loop.
        if (m_objActions)
            m_objActions.release()->deleteLater();
        m_buffer = zyl::Collection();
        m_objViewType.clear();
        m_ownViewType.reset();
        m_objUI_Def.reset();
        m_objUI_DefRef.clear();
        m_objHost.clear();
    });
    step("the panes' links", [this] {
        if (m_mainPane)
            m_mainPane->setWorkspace(nullptr);
    });
}

}  // namespace zylsp
