#pragma once
// The query manager "zylquery.QueryManager" (interfaces/IQueryManager.h): a window in which
// the user picks an object type of the UI definition (those it marks for the query manager),
// adds conditions on its attributes (field, operator, value; "*" is a wildcard in a value)
// and finds the matching objects on the server with "SelkoQuery", sent through the shared
// communication defaults with the connection's ConnectInfo. The rows show with the columns
// the UI definition marks as required for the query manager.
//
// ShowDialog shows the window application-modal without waiting: callers preset the search
// through the criteria constructor after the call returns, and DialogCompleted reports the
// outcome when the user ends the dialog (OK: the chosen rows; Cancel or closing: "").
// Show shows it modeless; closing it then raises QueryAction(3).
//
// DialogCompleted's text: <ZYL_PDM_OBJECTS> with one <ZYL_PDM_OBJECT ID="{type}"> per
// chosen row, holding <KEYS> (the first column, then the type's ".REVISION" column when it
// has one) and <ATTRS> (every column), each an element named by the field with the row's
// text in its VALUE attribute.
//
// Saved queries are query files of ours (docs/FORMATS.md, "Query files"): SaveQuery writes
// one whole and raises QueryAction(4); OpenQuery reads one back into the window, a name
// without a folder (as the application bar gives it) from the store's saved queries.

#include "IQueryManager.h"
#include "QmCriteria.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QDialog;
class QComboBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zyl {
class FlexGridModel;
}

namespace zylquery {

class QueryManager : public QObject, public IQueryManager {
    Q_OBJECT
    Q_INTERFACES(IQueryManager)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(qint32 hWnd READ hWnd)
    Q_PROPERTY(bool AllowMultiSelection READ AllowMultiSelection WRITE setAllowMultiSelection)
public:
    QueryManager();
    ~QueryManager() override;

    Q_INVOKABLE bool Init(const QString& strQueryResFilePath, const QString& strQueryXmlFilePath,
                          const QString& strQueryXmlMenuPath, const QString& strClientPrefXmlPath,
                          const QString& strAdminObjDefFilePath, const QString& strAuthFilePath,
                          const QString& strZylHelpFilePath) override;
    Q_INVOKABLE void ShowDialog(const QString& AppID) override;
    Q_INVOKABLE QObject* CriteriaConstructor() override { return &m_criteria; }
    void setAllowMultiSelection(bool blnAllowMultiSelection) override;
    bool AllowMultiSelection() const { return m_multiSelect; }
    Q_INVOKABLE bool Unload() override;
    Q_INVOKABLE void SetFocus() override;
    Q_INVOKABLE bool OpenQuery(const QString& FileName) override;
    Q_INVOKABLE void Show(const QString& AppID) override;
    Q_INVOKABLE QObject* QueryResults() override { return &m_results; }
    qint32 hWnd() override;
    bool Visible() override;
    void setVisible(bool blnVisible) override;

    // Writes the current search to a query file (whole); True when written. Raises
    // QueryAction(4).
    Q_INVOKABLE bool SaveQuery(const QString& FileName);
    // The window's "Save query..." button: the search stored among the user's saved queries
    // (the store's queries, which the application bar lists) under a name the user types, the
    // extension ".zylq" added; a name that is no file name is refused with a sentence, one
    // that exists is replaced only when the user says so. Raises QueryAction(4) when stored.
    Q_INVOKABLE bool SaveQueryAs();
    // Runs the search; True when the server answered with rows (or none).
    Q_INVOKABLE bool Find();
    // The "SelkoQuery" request document of the current search (Find sends it).
    QString buildRequest() const;

    // ---- For the criteria constructor and tests --------------------------------------
    const std::vector<QmObjectEntry*>& objects() const { return m_objects; }
    QString selectedObject() const { return m_object; }
    void selectObject(const QString& name);
    void addCondition(const QmCondition& condition);
    const QList<QmCondition>& conditions() const { return m_conditions; }
    void clearConditions();
    bool edited() const { return m_edited; }
    QString appId() const { return m_appId; }
    QStringList columns() const { return m_columns; }
    QDialog* window() const;
    // The rows shown (each the texts of the columns).
    QList<QStringList> rows() const;
    // The outcome text for the selected rows (see above).
    QString selectionXml() const;

    // ---- Result actions (the results' context menu) ------------------------------------
    // The menu of the switched-on result actions for the selected rows, one action per key
    // (its objectName the key), in the order of the keys; nothing without a selected row.
    QMenu* buildResultMenu(QWidget* parent);
    // Runs a result action on the selected rows; False when it could not (reported through
    // the critical-error report). Opening the rows in a structure workspace (the current row),
    // a collection workspace (every row) or a multi-object workspace (the current row) through
    // the Host's AddWorkspace; copying the rows as text; putting them on the object clipboard
    // as a link source ("SelectSource") or as a copy ("CopyObject"); showing the current row's
    // attributes, classification or (a hard copy's) storage place read-only; viewing or marking
    // up its file through the file component, opened by the desktop. The two add-in actions
    // name the add-in they need.
    Q_INVOKABLE bool RunResultAction(const QString& Key);

signals:
    void DialogCompleted(const QString& SelectedResults);
    void QueryAction(int QueryAction);

private:
    // The query file's text of the current search.
    QString queryText() const;
    // The caption the window shows for an object type or field identifier (see the source).
    QString caption(const QString& id) const;
    QStringList columnCaptions() const;
    void ensureWindow();
    void refreshObjectList();
    void refreshFields();
    // The fields of the objects linked to the searched type that the window offers: each
    // linked type's key field over its link ("KEY_GLOSS.KEYWORD" over "RELATED_KEYWORD"), for
    // the links the UI definition offers to the query manager whose far type is not searched
    // on its own (keywords, customers, manufacturers, suppliers).
    void addLinkedFields();
    void showOutcome(int found);
    void refreshConditionList();
    void loadColumns();
    void finishDialog(bool accepted);
    void onUserClose();
    bool confirmDiscard();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The selected rows as ZYL_PDM_OBJECT elements (keys from the object definitions);
    // only the current row with currentOnly.
    QString selectedObjectsXml(bool currentOnly) const;
    void openResultsInWorkspace(const QString& type, bool currentOnly);
    // OK's rows: into the active collection of the searched type, else a new collection.
    void addChosenRowsToCollection();
    // A double click on a found row beside the workspaces: the first command of its menu that
    // fits the type (Open in Structure Workspace where the type has structures).
    void openFoundRow(QTreeWidgetItem* item);
    void copyResultsAsText();
    std::unique_ptr<zyl::FlexGridModel> selectedRowsGrid() const;
    void putResultsOnClipboard(bool copy);
    QTreeWidgetItem* currentResult() const;
    void currentResultKeys(QVariant& keyNames, QVariant& keyValues) const;
    QString currentResultField(const QString& field) const;
    void displayResultAttributes();
    void displayResultClassification();
    void displayResultStorage();
    void viewResultFile(const QString& operation);

private slots:
    void resultFileFetched(const QString& strAction, const QString& strFileId, const QString& strFileName,
                           const QString& strPath);

private:

    QmCriteriaConstructor m_criteria;
    QmResults m_results;
    std::vector<QmObjectEntry*> m_objects;  // children of this object
    QString m_object;
    QList<QmCondition> m_conditions;
    QStringList m_columns;
    QString m_resFile;
    mutable QHash<QString, QString> m_captions;
    mutable bool m_captionsRead = false;
    QHash<QString, QString> m_fieldLinks;  // a linked object's field -> its link
    QString m_appId;
    bool m_modal = false;
    bool m_multiSelect = true;
    bool m_edited = false;
    bool m_closing = false;

    QPointer<QDialog> m_window;
    QComboBox* m_cboObject = nullptr;
    QComboBox* m_cboField = nullptr;
    QComboBox* m_cboOperator = nullptr;
    QLineEdit* m_txtValue = nullptr;
    QListWidget* m_lstConditions = nullptr;
    QTreeWidget* m_grdResults = nullptr;
    QLabel* m_lblOutcome = nullptr;
    QPushButton* m_okButton = nullptr;
};

}  // namespace zylquery
