#pragma once
// The manual check-out component "zylManualCheckOut.iclsManualCheckOut".
//
// ShowManualCheckOut(type, key names, key values, failure data, major, flag) shows the object
// and the server's reason (the failure data of its refusal, "<Data><Replace Arg1=key
// Arg2=revision/></Data>") and asks the new revision. OK sends "CheckOutObject" for the
// object with <NewRevision> (and <Major>) through the session's request builder and
// communication wrapper; a refusal is shown and the dialog stays open for another revision.
// True when the object was checked out; GetManualCheckOutResult then answers the new key
// values, one element per key field name ("<ITEM.ITEM_KEY>P-1900</ITEM.ITEM_KEY>
// <ITEM.REVISION>02</ITEM.REVISION>" inside "<RESULT>"). The sixth argument is not used.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDialog;

namespace zylmanualcheckout {

class clsManualCheckOut : public QObject {
    Q_OBJECT
public:
    clsManualCheckOut() = default;

    Q_INVOKABLE bool ShowManualCheckOut(const QString& strObjectType, const QVariant& arrKeys, const QVariant& arrValues,
                                        const QVariant& varFailureData, QVariant& bMajor, const QVariant& bFlag);
    Q_INVOKABLE QString GetManualCheckOutResult() const { return m_result; }

    // Sends the check-out with the new revision; the new key values on success, else the
    // server's text in `why`.
    bool checkOut(const QString& revision, QString& why);

private:
    QString m_type;
    QStringList m_keys;
    QStringList m_values;
    bool m_major = false;
    QString m_result;
};

}  // namespace zylmanualcheckout
