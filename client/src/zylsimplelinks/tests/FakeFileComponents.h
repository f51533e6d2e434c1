#pragma once
// Small fakes of the file component "zylfile2.iclsfile" and the integration tool kit
// "zylfunctoolkit.iclsfunctoolkit" (outside components whose stand-ins come with the
// workspace): each records its calls, answers the planned Boolean, and the file component
// raises ProgEvent with the planned action and path during its two red-line operations.
// Each is registered under its identifier for the life of the object (every creation gives
// that one object, which the creator does not own).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace simplelinkstest {

class FakeFileComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
public:
    FakeFileComponent();
    ~FakeFileComponent() override;

    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) { m_host = host; }
    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) { m_comm = comm; }

    Q_INVOKABLE bool Edit(const QVariant& keys, const QVariant& values, const QVariant& third, const QVariant& type);
    Q_INVOKABLE bool CompleteEdit(const QVariant& keys, const QVariant& values, const QVariant& third,
                                  const QVariant& type);
    Q_INVOKABLE QString GetAttributeValue(const QString& name) const;
    Q_INVOKABLE void ViewInBrowser(const QVariant& keys, const QVariant& values, const QVariant& third,
                                   const QVariant& type);
    Q_INVOKABLE QVariant ViewWithRedline(const QVariant& keys, const QVariant& values, const QVariant& third,
                                         const QVariant& type, const QVariant& doc, const QVariant& app);
    Q_INVOKABLE QVariant RedlineInBrowser(const QVariant& keys, const QVariant& values, const QVariant& third,
                                          const QVariant& type, const QVariant& doc, const QVariant& app);

    bool editAnswer = true;
    bool completeAnswer = true;
    QString fileId = QStringLiteral("F-1");
    QString progAction = QStringLiteral("VIEW");
    QString progPath;
    // "Member|keys;...|values;...|third is missing|type|further arguments".
    QStringList calls;

signals:
    void ProgEvent(const QString& action, const QString& fileId, const QString& fileName, const QString& localPath);

private:
    void record(const QString& member, const QVariantList& args);
    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
};

class FakeToolKit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    FakeToolKit();
    ~FakeToolKit() override;
    QObject* CallingClass() const { return m_calling.data(); }
    void setCallingClass(QObject* calling) { m_calling = calling; }
    Q_INVOKABLE bool Edit(const QString& type, const QVariant& keys, const QVariant& values);
    Q_INVOKABLE bool View(const QString& type, const QVariant& keys, const QVariant& values);
    QStringList calls;  // "Member|type|keys;...|values;..."

private:
    QPointer<QObject> m_calling;
};

}  // namespace simplelinkstest
