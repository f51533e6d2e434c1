#pragma once
// The providers-list page "zylproviderlist.ctlproviderlist": a page that keeps a list of
// provider links in its grid `fg` (an item's manufacturers or suppliers, or a material's
// suppliers), takes new rows from an entry control it adds to itself at run time, refuses
// duplicates, and turns the rows into one create or update request each, as step data.
//
// Two hosts: the dialog host calls Host, PageInit(Buffer), DialogReady and CloseMe and relays
// OnOk; an outside wizard calls wizardPageInit(Buffer, XmlSection), wizardPageRefresh and
// wizardPageReady and receives the ExecuteEvent texts
//   "<PARAMS><METHOD>LockNextStep</METHOD><LOCK>True</LOCK></PARAMS>" (or False) and
//   "<PARAMS><METHOD>BackStep</METHOD></PARAMS>".
//
// The page key selects the list (its columns in "zylProvider.xml", its duplicate rule and its
// step data); the object type ("MANUFACTURERS", "SUPPLIER"; wizard pages only) selects the
// captions, the entry control and the manufacturer keys. A dialog page whose buffer says
// "PRM_MODE" = "UPDATE" is in the update mode: the page key "MANUF_SUPPLIER_LIST_UPDATE_LINKS",
// the rows of "ARR_SUPPIER_VALUE" loaded (marked as existing links) and new rows added (marked
// new); the step data then creates the new links and updates the others.
//
// Deliberate changes from the system's original, each noted at its member as well:
//   - every row keeps its new-row mark: a removal takes the row's mark with it and an update
//     keeps the row's mark (the original left the marks where they stood, so after an update
//     an existing link could be created twice or a new one "updated");
//   - every row shows its own manufacturer part number (the original gave every loaded row
//     the first row's);
//   - an update whose edited values duplicate another row is refused and the row stays (the
//     original removed the row and then dropped the duplicate); an update with a mandatory
//     field empty keeps the row too;
//   - a step that cannot be built (a date cell that reads as no date) is an error shown to the
//     user: DialogReady and wizardPageReady answer False, "STEPS_DATA" is left as it was and no
//     OnOk is raised (the original answered True and sent the stale steps of an earlier
//     confirmation);
//   - values go to the fragment builder as they are: the builder escapes every value once
//     (the original escaped the compliance status here as well, so "&" arrived as "&amp;");
//   - an "ARR_SUPPIER_VALUE" holding only its row of column names is an empty list (a part
//     without an approved supplier yet), not an error;
//   - a provider's key typed in any letter case is found as the server finds it and kept as
//     the server holds it; an unknown one is refused with a sentence (takeServerKeys);
//   - rows and counts are 32-bit;
//   - COMPONENTID creates only registered components, and one that offers no PageInit is
//     treated as one that cannot be created.

#include "Collection.h"
#include "HostedControl.h"
#include "xml/XmlNode.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class clsSharedRes;

namespace zyl {
class FlexGrid;
}  // namespace zyl

namespace zylproviderlist {

class ctlproviderlist : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer WRITE setBuffer)
public:
    explicit ctlproviderlist(QWidget* parent = nullptr);
    ~ctlproviderlist() override;

    // ---- The public members, in their order ----
    Q_INVOKABLE void wizardPageRefresh();
    Q_INVOKABLE bool wizardPageReady();
    Q_INVOKABLE void PageInit(const zyl::Collection& Buffer);
    Q_INVOKABLE void InitUIControl();
    Q_INVOKABLE void wizardPageInit(const zyl::Collection& Buffer, const QVariant& XmlSection);
    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host);
    zyl::Collection Buffer() const { return m_buffer; }
    void setBuffer(const zyl::Collection& buffer);
    Q_INVOKABLE bool DialogReady();
    Q_INVOKABLE void CloseMe();

    // ---- Inside the library (and its tests) ----
    QString PageKey() const { return m_pageKey; }
    QString objectType() const { return m_strObjectType; }
    QString pageMode() const { return m_strPageMode; }
    zyl::FlexGrid* fg() const { return m_fg; }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdRemove() const { return m_cmdRemove; }
    QPushButton* cmdUpdate() const { return m_cmdUpdate; }
    QLabel* lblAuthrized() const { return m_lblAuthrized; }
    zyl::HostedControl* entryControl() const { return m_entry.data(); }
    QString entryControlName() const { return m_strEntryControl; }
    // The new-row mark of each data row, in grid order (the update mode's arrNewRows).
    QList<bool> newRowMarks() const { return m_newRows; }

    // The three buttons and the grid's click, as the user works them.
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUpdate_Click();
    void fg_Click();

    // The date of a grid cell as the server takes it ("MM/DD/YYYY"); "FOREVER",
    // "(**Today**)" and "" unchanged; 13 for a text that reads as no date.
    static QString formatDate(const QString& strDate);
    // The page's step element (raises what the building raises).
    QString BuildStepData();
    // Adds the entry (the entry control's array of field names and values) as a row at the
    // end unless the page key's duplicate rule finds it in a row already; True when added.
    bool addUniqueRow(const QVariant& entry);
    // The value of the last field named exactly "ITEM_SUPPLIERS.MANUF_CAT_NO" in a (0 To 1,
    // 0 To n) array of names and values; "" when there is none or the array cannot be read.
    static QString getManufCatNo(const QVariant& arr);

signals:
    void ExecuteEvent(const QString& Xml);
    void OnOk(const QString& strStepData);

private:
    void raiseLockNextStep(bool lock);
    void raiseBackStep();
    void setCaptions();
    void setControlFont();
    bool LoadPageControl();
    void showUpdateButton();
    void saveManufKeys();
    bool isCustomerLinkData();
    QObject* Resource();
    QString resText(const QString& key);

    void setGridColumns();
    void SetGridDefault();
    void fillFromSupplierValues();
    bool isDuplicate(const QVariant& entry, int skipRow) const;
    void addRow(const QVariant& entry, bool mark);
    // The entry's provider keys as the server holds them; False (after saying why) when the
    // server knows one of them not.
    bool takeServerKeys(QVariant& entry);
    QString serverKey(const QString& type, const QString& keyField, const QString& typed);
    static int getFieldIndex(const QVariant& arr, const QString& name);
    void enableAdd(bool flag);
    void setButtonsState();
    void entryTaken();
    void FillValuesForUpdate();
    void fg_MouseMove();
    QString cellShown(int col, const QVariant& value) const;

    bool setStepData();
    QVariant getBufferValue(const QString& key) const;
    void AddToBuffer(const QString& key, const QVariant& value);
    QObject* entryObject() const;
    bool isUpdateMode() const { return m_strPageMode == QLatin1String("UPDATE"); }

    zyl::Collection m_buffer;
    QPointer<QObject> m_host;
    zyl::XmlNode m_xmlSection;
    QPointer<QObject> m_resource;
    std::unique_ptr<clsSharedRes> m_ownResource;
    QList<bool> m_newRows;
    bool m_bolRowInEntry = false;
    QString m_strFontCharset, m_strFontName, m_strFontSize;
    QString m_pageKey;
    QString m_strObjectType;
    QString m_strPageMode;
    QString m_strEntryControl;

    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdRemove = nullptr;
    QLabel* m_lblAuthrized = nullptr;
    zyl::FlexGrid* m_fg = nullptr;
    QPointer<zyl::HostedControl> m_entry;
};

}  // namespace zylproviderlist
