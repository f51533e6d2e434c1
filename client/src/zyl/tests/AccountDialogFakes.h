/*
 * Registers recording objects under the two identifiers, so code that creates a dialog by name
 * gets one of these instead. That code makes the dialog itself and the test never holds it, so the
 * records are static and outlive the object. A test calls registerFake before the command runs,
 * reads the record afterwards and calls unregisterFake at the end.
 */
#pragma once
// Small stand-ins for the two account dialogs the main program opens by identifier, for the
// account commands' tests: each records the calls made on it, in order, and answers True.
//   "zylpassword.iclsPassword"  Init(resource file, mode, user, connection), Show
//   "zylAttrs.IclsAttributes"   Caption, ShowByObject(type, mode, flag, keys, values)

#include "Automation.h"
#include "IAttributesDialog.h"
#include "IPasswordDialog.h"
#include "Variant.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class FakePasswordDialog : public QObject, public IPasswordDialog {
    Q_OBJECT
    Q_INTERFACES(IPasswordDialog)
public:
    // Every call on every object made since the last register (shared by the test).
    static QStringList& calls() {
        // One list for the whole process: it keeps its entries between cases until a test clears
        // it or registers the fake again.
        static QStringList list;
        return list;
    }
    static void registerFake() {
        calls().clear();
        zyl::registerComponent(QStringLiteral("zylpassword.iclsPassword"),
                               [] { return std::make_shared<FakePasswordDialog>(); });
    }
    // Removes only the registration; the recorded calls stay readable.
    static void unregisterFake() { zyl::unregisterComponent(QStringLiteral("zylpassword.iclsPassword")); }

    void Init(const QString& resFile, const QString& mode, const QString& user, const QString& connection) override {
        // One string per call lets a test compare the whole sequence, for example
        // "Init|zylres.xml|NOT_ADMIN|anna|local" followed by "Show".
        calls() << QStringLiteral("Init|%1|%2|%3|%4").arg(resFile, mode, user, connection);
    }
    bool Show() override {
        calls() << QStringLiteral("Show");
        return true;
    }
};

class FakeAttributesDialog : public QObject, public IAttributesDialog {
    Q_OBJECT
    Q_INTERFACES(IAttributesDialog)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    // One display of the dialog, with the caption it had at that moment.
    struct Showing {
        QString caption;
        QVariantList arguments;
    };
    static QList<Showing>& showings() {
        static QList<Showing> list;
        return list;
    }
    static void registerFake() {
        showings().clear();
        zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"),
                               [] { return std::make_shared<FakeAttributesDialog>(); });
    }
    static void unregisterFake() { zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes")); }

    QString Caption() const override { return m_caption; }
    void setCaption(const QString& value) override { m_caption = value; }
    // The properties up to arrGridData just keep what they are given, enough to satisfy the
    // interface; setting them leaves no record.
    zyl::Collection Buffer() const override { return m_buffer; }
    void setBuffer(const zyl::Collection& value) override { m_buffer = value; }
    bool SaveOnOK() const override { return m_saveOnOK; }
    void setSaveOnOK(bool value) override { m_saveOnOK = value; }
    QVariant arrGridData() const override { return m_gridData; }
    void setarrGridData(const QVariant& value) override { m_gridData = value; }
    zyl::Collection MethodBuffer() const override { return zyl::Collection(); }
    QObject* objData() const override { return nullptr; }
    bool ShowByObject(const QVariant& type, const QVariant& mode, const QVariant& flag, const QVariant& keys,
                      const QVariant& values, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                      const QVariant&, const QVariant&, const QVariant&, const QVariant&) override {
        // The caption is copied here, so it must be set before the call to appear in the record.
        // The eight unnamed arguments are dropped.
        showings().append({m_caption, {type, mode, flag, keys, values}});
        return true;
    }
    bool ShowByData(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                    const QVariant&, const QVariant&, const QVariant&) override {
        // Records just the method's name, so a list of one argument tells this call from
        // ShowByObject's five.
        showings().append({m_caption, {QStringLiteral("ShowByData")}});
        return true;
    }

private:
    QString m_caption;
    zyl::Collection m_buffer;
    bool m_saveOnOK = true;
    QVariant m_gridData;
};
