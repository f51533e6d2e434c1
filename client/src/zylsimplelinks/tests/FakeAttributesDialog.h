#pragma once
// A small fake of the attributes dialog "zylAttrs.IclsAttributes" (the outside component
// whose real stand-in, a dialog around the attributes control, comes later): it records the
// arguments of ShowByObject and ShowByData, answers the planned Boolean, and after
// ShowByData leaves the planned values in arrGridData and the planned "STEPS_METHOD" in its
// method buffer. Registered under the identifier for the life of the object.

#include "IAttributesDialog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace simplelinkstest {

class FakeAttributesDialog : public QObject, public IAttributesDialog {
    Q_OBJECT
    Q_INTERFACES(IAttributesDialog)
    Q_PROPERTY(QVariant arrGridData READ arrGridData WRITE setarrGridData)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer WRITE setBuffer)
    Q_PROPERTY(QObject* objData READ objData)
public:
    // One call: the member's name and its arguments as given (Missing kept as such).
    struct Call {
        QString member;
        QVariantList args;
    };

    FakeAttributesDialog();
    ~FakeAttributesDialog() override;

    bool ShowByObject(const QVariant& a1, const QVariant& a2, const QVariant& a3, const QVariant& a4,
                      const QVariant& a5, const QVariant& a6, const QVariant& a7, const QVariant& a8,
                      const QVariant& a9, const QVariant& a10, const QVariant& a11, const QVariant& a12,
                      const QVariant& a13) override;
    bool ShowByData(const QVariant& a1, const QVariant& a2, const QVariant& a3, const QVariant& a4,
                    const QVariant& a5, const QVariant& a6, const QVariant& a7, const QVariant& a8) override;
    // "STEPS_METHOD": the planned method.
    zyl::Collection MethodBuffer() const override;

    QString Caption() const override { return m_caption; }
    void setCaption(const QString& value) override { m_caption = value; }
    bool SaveOnOK() const override { return m_saveOnOK; }
    void setSaveOnOK(bool value) override { m_saveOnOK = value; }
    QVariant arrGridData() const override { return m_gridData; }
    void setarrGridData(const QVariant& data) override { m_gridData = data; }
    zyl::Collection Buffer() const override { return m_buffer; }
    void setBuffer(const zyl::Collection& buffer) override { m_buffer = buffer; }
    QObject* objData() const override { return const_cast<FakeAttributesDialog*>(this); }

    // What the next calls answer and leave behind.
    bool answer = true;
    QVariant plannedGridData;
    QString stepsMethod;

    QList<Call> calls;

private:
    QString m_caption;
    bool m_saveOnOK = true;
    QVariant m_gridData;
    zyl::Collection m_buffer;
};

}  // namespace simplelinkstest
