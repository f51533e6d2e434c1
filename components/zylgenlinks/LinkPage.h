#pragma once
// The link page "zylgenlinks.ctlLinkPage": one existing provider link edited in the dialog
// host (the sections "ITEM_MANUFACTURER", "ITEM_SUPPLIER" and "ITEM_SUBCONTRACTOR").
//
// PageInit(Buffer): one labelled field per row of the buffer's "ARR_CHILD_LINK_DATA" (a
// (0 To 1, 0 To n - 1) name and value array), in its order. The fields that name the link are
// read-only: the keys of both ends (the fields of "BASE_OBJECT" and of "LINKED_OBJECT") and
// the link's identity attributes by the server's rule ("ITEM_SUPPLIERS.MANUF_ID" and
// ".MANUF_CAT_NO", the same of "RELATED_SUPPLIERS"), but a manufacturer's part number
// ("ITEM_MNFS.MPN", "RELATED_MNF.MPN"), which the user may change: the link is named by the
// number it had, and a new one is sent as the parameter NEW_MPN (its suppliers follow it on
// the server; an empty number is refused with a sentence). A field the
// UI definition types "date" shows its wire date ("MM/DD/YYYY") in the user's short date form;
// "FOREVER" and "" as they stand. Labels are the resource texts "LBL_" + table + "_" + field
// (the name itself when there is none).
//
// DialogReady: with "MODE_ACTION" "UPDATE", stores the link with one
// "UpdateLinkWithoutConnection" through the host's request builder and the page's Comm (the
// host's when none was given): the ends' keys, "LINK_TYPE" as LINK1 and every field of the
// link type as its attribute (dates back in wire form). The server's refusal is shown and the
// page answers False, so the dialog stays open with the edits; True when the server stored
// it. A date the page cannot read is refused before anything is sent. Without "MODE_ACTION"
// "UPDATE" nothing is sent and the page answers True.
//
// Errors of DialogReady are shown ("ctlLinkPage:DialogReady") and answer False.

#include "Collection.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace zylgenlinks {

class ctlLinkPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer)
public:
    explicit ctlLinkPage(QWidget* parent = nullptr);
    ~ctlLinkPage() override;

    Q_INVOKABLE void PageInit(const zyl::Collection& Buffer);
    Q_INVOKABLE bool DialogReady();
    Q_INVOKABLE void CloseMe();

    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) { m_host = host; }
    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) { m_comm = comm; }
    zyl::Collection Buffer() const { return m_buffer; }

    QStringList fieldNames() const;
    QLineEdit* field(const QString& name) const;
    // The request of the last DialogReady ("" when none was built).
    QString lastRequest() const { return m_lastRequest; }

private:
    struct Field {
        QString name;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        bool date = false;
        QString original;   // the value the page was given
        QString type;       // the UI type of the field ("date", "double", "string")
        int maxLength = 0;  // the UI length of a text; 0: none
    };
    QString bufferText(const QString& key) const;

    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    zyl::Collection m_buffer;
    QList<Field> m_fields;
    QFormLayout* m_layout = nullptr;
    QString m_lastRequest;
};

}  // namespace zylgenlinks
