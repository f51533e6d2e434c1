#pragma once
// The structure-line page "zylitemlink.ctlitemlink", hosted by the dialog host's section
// "ITEM_LINK" (the workspace's line command fills its Buffer).
//
// PageInit(Buffer): one labelled field per link field of "ARR_CHILD_LINK_DATA" (a (0 To 1,
// 0 To n - 1) name and value array; the link fields are those of the table "LINK_TYPE",
// "CHILD_LINKS"), in the array's order. Labels and kinds come from the UI definition (the link
// attribute's "UI_L" resource text and "UI_T"); numbers are shown in the user's form.
//
// DialogReady (OK): the numbers are checked first ("abc" is refused with a message, nothing is
// sent; "1,5" typed with a German locale is sent as "1.5"). Then one
// "UpdateLinkWithoutConnection" stores the line: child and parent by "ARR_CHILD_KEYS" /
// "ARR_CHILD_VALUES" and "ARR_PARENT_KEYS" / "ARR_PARENT_VALUES", the line found by its old
// find number, a changed find number as the parameter NEW_FIND_NO, and only the other fields
// the user changed. The server's refusal is shown and the page answers False (the dialog
// stays open with the edits); True when the server stored the line, or when nothing was
// changed (nothing is sent). The workspace's communication wrapper and host ("COMM_OBJ",
// "HOST_OBJ") are used when the Buffer holds them, else the page's own.

#include "Collection.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace zylitemlink {

class ctlitemlink : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer)
public:
    explicit ctlitemlink(QWidget* parent = nullptr);
    ~ctlitemlink() override;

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
    // The request of the last DialogReady ("" when none was sent).
    QString lastRequest() const { return m_lastRequest; }

private:
    struct Field {
        QString name;
        QString original;  // server form
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        bool number = false;
        QString type;       // the UI type ("double", "long", "string", "date")
        int maxLength = 0;  // the UI length of a text; 0: none
    };
    QVariant bufferValue(const QString& key) const;

    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    zyl::Collection m_buffer;
    QList<Field> m_fields;
    QFormLayout* m_layout = nullptr;
    QString m_lastRequest;
};

}  // namespace zylitemlink
