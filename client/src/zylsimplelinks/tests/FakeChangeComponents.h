#pragma once
// Small fakes of the outside components the tab's change commands reach by identifier: the
// dialog host "zyldialog.Iclsdialog", the find window "zylFind.IclsFind" and the
// workflow-attachment component "zylwfattached.Iclswfattached". Each records what it was
// handed and answers what the test planned; ChangeFakesScope registers them for its life.

#include "Collection.h"
#include "Iclsdialog.h"
#include "IclsFind.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace simplelinkstest {

class FakeDialogHost : public QObject, public Iclsdialog {
    Q_OBJECT
    Q_INTERFACES(Iclsdialog)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer WRITE setBuffer)
public:
    static inline QStringList sections;         // every Showdialog, in order
    static inline QPointer<QObject> callingClass;  // of the last call
    static inline QVariantList bufferItems;     // a copy of the buffer's items at the last call, in order
    static inline zyl::Collection lastBuffer;   // the buffer handed at the last call
    static inline bool answer = true;

    QObject* CallingClass() const { return m_calling; }
    void setCallingClass(QObject* calling) override { m_calling = calling; }
    zyl::Collection Buffer() const { return m_buffer; }
    void setBuffer(const zyl::Collection& buffer) override { m_buffer = buffer; }
    void setHost(QObject*) override {}
    QVariant Showdialog(const QString& strSection) override;
    void UnloadDialog() override {}

private:
    QPointer<QObject> m_calling;
    zyl::Collection m_buffer;
};

class FakeFind : public QObject, public IclsFind {
    Q_OBJECT
    Q_INTERFACES(IclsFind)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    static inline QStringList shows;  // "caption|grid name|tree flag" per Show

    QString Caption() const override { return m_caption; }
    void setCaption(const QString& caption) override { m_caption = caption; }
    void Show(QObject* fg, bool bTree, const QString& strResNamePath = QString(), bool blnOnTop = false) override;
    qint32 Count() const override { return 0; }

private:
    QString m_caption;
};

class FakeWfAttached : public QObject {
    Q_OBJECT
public:
    static inline QStringList calls;  // "Show|type|keys|values|eo|route|mode", "Detach|...", "CloseMe"
    static inline bool detachAnswer = true;

    Q_INVOKABLE void Show(const QVariant& objectType, const QVariant& keyNames, const QVariant& keyValues,
                          const QVariant& eoId, const QVariant& routeId, const QVariant& mode);
    Q_INVOKABLE bool EoDetachObjFromSingleStep(const QVariant& objectType, const QVariant& keyNames,
                                               const QVariant& selected, const QVariant& parentKeys,
                                               const QVariant& parentValues);
    Q_INVOKABLE void CloseMe();
};

// Registers the three fakes (and resets what they recorded); unregisters them at the end.
class ChangeFakesScope {
public:
    explicit ChangeFakesScope(bool withWfAttached = true);
    ~ChangeFakesScope();
};

// The texts of a one-dimensional array, "|"-joined; "<not an array>" for anything else.
QString changesJoined(const QVariant& values);

}  // namespace simplelinkstest
