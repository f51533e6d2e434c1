#pragma once
// IclsfuncCopyBom ("zylfunccopybom.IclsfuncCopyBom"): copies a structure onto another item.
//
//   copyBom(list)  list (a keyed list without keys): the object type, the project, the date,
//                  the key names and the key values of the source. A modal dialog
//                  (frmCopyBomTarget, one field per key name) asks the target; it must exist
//                  and be a work-in-progress revision (status UNDEFINED), else the user is told
//                  and asked again. The source's lines at the date ("SelkoPartList") are copied
//                  onto the target with one "CreateLinkWithoutConnection" per line (the child's
//                  master, the line's find number, quantity, as-required and disposition) in
//                  one "MultiMethodsRequest"; one box reports the lines copied and those the
//                  server refused. True when at least one line was copied.
// The workspace is the CallingClass (its Host and communication wrapper are used).

#include <QDialog>
#include <QList>
#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QLineEdit;

namespace zylfunccopybom {

class IclsfuncCopyBom : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    IclsfuncCopyBom() = default;
    QObject* CallingClass() const override { return m_caller.data(); }
    void setCallingClass(QObject* caller) override { m_caller = caller; }

    Q_INVOKABLE bool copyBom(QVariant& list);

private:
    QVariant callerValue(const char* name) const;
    QString res(const QString& key, const QVariantList& args = {}) const;
    QString buildRequest(const QString& method, const QString& objects, const QString& params = QString());
    // Sends; the reply text, with the upper-case result code and the first message.
    QString send(const QString& request, QString& code, QString& message);

    QPointer<QObject> m_caller;
};

class frmCopyBomTarget : public QDialog {
    Q_OBJECT
public:
    frmCopyBomTarget(const QStringList& keyNames, const QStringList& labels, const QString& title);
    QStringList values() const;

private:
    QList<QLineEdit*> m_fields;
};

}  // namespace zylfunccopybom
