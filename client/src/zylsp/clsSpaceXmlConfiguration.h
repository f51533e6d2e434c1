#pragma once
// clsSpaceXmlConfiguration: the space document ("SPACE") of one workspace in memory: its
// load from a file or a text, its single settings, the property-pane tabs, the grid column
// layouts, the command-bar files and icon mappings, the root objects ("DATA") and the
// connection they were saved under ("CONNECTION_DETAILS"), and its storing through the
// store component as a workspace, modification or template file. docs/FORMATS.md describes
// the document.
//
// `xmlOptSpace` hands out the held document itself (handles share it): the workspace and
// its panes select and change its nodes in place. Members marked "loads first" begin with
// the document check: when no document is held, one is loaded from SpaceFilePathName
// without a message (an unreadable file leaves it empty).
//
// The class handles no errors of its own unless said at the member: an absent element an
// operation needs, a text that does not convert, a failing call to the workspace or its
// host reach the caller as a zyl::VbError. The workspace is reached by member name
// (Host, MainPane, revisionOption).

#include "xml/XmlDocument.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zylsp {

class ctlWorkspace;

class clsSpaceXmlConfiguration : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant xmlOptSpace READ xmlOptSpaceValue WRITE setXmlOptSpaceValue)
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
    Q_PROPERTY(QString SpaceFilePathName READ SpaceFilePathName WRITE setSpaceFilePathName)
public:
    explicit clsSpaceXmlConfiguration(QObject* parent = nullptr);
    ~clsSpaceXmlConfiguration() override;

    // The held document: Nothing (an invalid QVariant holding no document) until a load.
    QVariant xmlOptSpaceValue() const;
    void setXmlOptSpaceValue(const QVariant& document);
    bool hasDocument() const { return m_hasDocument; }
    zyl::XmlDocument xmlOptSpace() const { return m_doc; }
    void setXmlOptSpace(const zyl::XmlDocument& document);

    QObject* Workspace() const { return m_workspace; }
    void setWorkspace(QObject* workspace) { m_workspace = workspace; }
    QString SpaceFilePathName() const { return m_spaceFilePathName; }
    void setSpaceFilePathName(const QString& name) { m_spaceFilePathName = name; }

    // ---- Loading (a failed load shows "MSG_UNABLE_TO_LOAD_XML_FILE" + the path or text) --
    Q_INVOKABLE bool OpenXMLFile(const QString& SpaceFilePathName);
    Q_INVOKABLE bool loadXMLString(const QString& strXml, const QString& SpaceFilePathName);
    // Loads the file at path and saves it at SpaceFilePathName; an error is reported as
    // "clsSpace:LoadDefaultXML" and not raised.
    Q_INVOKABLE void LoadDefaultXML(const QString& path);

    // ---- Single settings (loads first) ------------------------------------------------
    Q_INVOKABLE QString getSpaceObject();
    Q_INVOKABLE void setSpaceObject(const QString& SpaceObject);
    Q_INVOKABLE QString getSpaceType();
    Q_INVOKABLE qint16 getLevels();
    Q_INVOKABLE void setLevels(qint16 levels);
    Q_INVOKABLE QString getViewType();
    Q_INVOKABLE void setViewType(const QString& strViewType);
    Q_INVOKABLE QString getEffectivityDateValue();
    Q_INVOKABLE QString getEffectivityDate();  // the main pane's recommended date (no check)
    Q_INVOKABLE void setEffectivityDate(const QString& strEffeDate);
    Q_INVOKABLE QString getRevisionOption();
    Q_INVOKABLE void setRevisionOption();
    Q_INVOKABLE QString getSpaceVisibilityComponent(const QString& ComponentName);
    Q_INVOKABLE void setSpaceVisibilityComponent(const QString& ComponentName, bool& strVisFlag);
    Q_INVOKABLE QString getLayout();
    Q_INVOKABLE void setLayout(const QString& layout);
    Q_INVOKABLE bool getAllowDrag();
    Q_INVOKABLE bool getAllowDrop();
    Q_INVOKABLE qint16 getSplitterWidth();
    Q_INVOKABLE bool getRequestNextLevel();
    Q_INVOKABLE QString getDataSource();
    Q_INVOKABLE void setDataSource(const QString& dataSource);
    Q_INVOKABLE QString getSaveAction();
    Q_INVOKABLE void setSaveAction(const QString& saveAction);
    Q_INVOKABLE QString getTitle();
    Q_INVOKABLE void getSize(QString& width, QString& height, QString& top, QString& left);
    Q_INVOKABLE void setSize(const QString& width, const QString& height, const QString& top,
                             const QString& left);

    // ---- Tabs, grid columns, command bars, icon mapping ---------------------------------
    Q_INVOKABLE QString getMainPaneCbarsFile(const QString& objectType);
    Q_INVOKABLE QVariant getMainPaneCbarsFiles();
    Q_INVOKABLE QString getPropertyPaneCbarsFile();
    Q_INVOKABLE void getSpaceTabs(QVariant& PropertyTabs);
    Q_INVOKABLE void setSpaceTabs(const QVariant& PropertyTabs);
    Q_INVOKABLE void setVisibleTabs(const QVariant& list);
    void setVisibleTabs(const zyl::XmlNode& list);
    Q_INVOKABLE void setSpaceMainGrid(QObject* objMainGrid);
    Q_INVOKABLE void setSpaceTraceGrid(QObject* grid);
    Q_INVOKABLE QVariant MapFieldIcon(const QString& TabCaption);
    // Sets the attribute to value in decimal, adding it when missing.
    static void setAttributeValue(zyl::XmlNode element, const QString& name, qint16 value);

    // ---- Root objects and connection ---------------------------------------------------
    Q_INVOKABLE void setKeysValues(QObject* KeysValues, const QVariant& levels, const QVariant& effectiveDate,
                                   const QString& userName, const QString& databaseId, const QString& projectId,
                                   const QString& workspaceMode, QVariant& eoTypes);
    Q_INVOKABLE void getKeysValues(QVariant& arrKeys, QObject* KeysValues, bool& bDifferentConnection);
    // False, after its box, when the document was saved with another database. Saved under
    // another project than the current one, it is True: the workspace opens with whatever of
    // its objects the current project shows (savedUnderProject then names the project; the
    // workspace says so in one sentence when the project shows none of them). The original
    // refused every other project, so a workspace saved with the login's project left empty
    // never opened again under a project, though the project showed all of its objects.
    Q_INVOKABLE bool checkSpaceConnection(const QString& userName, const QString& databaseId,
                                          const QString& projectId);
    // Whether checkSpaceConnection found the document saved under another project than the
    // current one, and that project (empty: all projects).
    bool savedUnderOtherProject() const { return m_savedUnderOtherProject; }
    QString savedUnderProject() const { return m_savedUnderProject; }
    Q_INVOKABLE void removeDataAndConnection();
    Q_INVOKABLE void clearDate();

    // ---- Storing -------------------------------------------------------------------------
    Q_INVOKABLE void saveWorkspaceFile();
    Q_INVOKABLE void saveWorkspaceFileAs(const QString& name);
    Q_INVOKABLE void saveModificationFile();
    Q_INVOKABLE void saveTemplateFile(const QString& name, bool allProjects);

private:
    ctlWorkspace* requireWorkspace() const;
    void checkDocument();  // the document check
    void requireDocument() const;  // 91 without a held document
    zyl::XmlNode node(const QString& xpath) const;            // Nothing when absent
    zyl::XmlNode requiredNode(const QString& xpath) const;    // fails when absent
    QString textOrEmpty(const QString& xpath);
    QString requiredText(const QString& xpath);
    void setRequiredText(const QString& xpath, const QString& text);
    bool requiredBoolean(const QString& xpath);
    void writeGridLayout(QObject* grid, const QString& xpath);
    QVariant getObjectKeys(const QString& objectType);
    QObject* workspaceHost() const;
    void showLoadFailure(const QString& what);
    QString documentText() const;

    zyl::XmlDocument m_doc;
    bool m_hasDocument = false;
    QPointer<QObject> m_workspace;
    QString m_spaceFilePathName;
    QString m_savedUnderProject;
    bool m_savedUnderOtherProject = false;
};

}  // namespace zylsp
