#pragma once
// IclsAttributes ("zylAttrs.IclsAttributes"): an object's attributes in a modal dialog, as
// the UI definition lays them out, through the attributes control
// ("zylAttrsControl.ctlAttributes", created by identifier and driven through
// IAttributesControl). Our callers show it through IAttributesDialog.
//
//   ShowByObject(type, mode, flag, keys, values, six omitted, comm, host)
//     mode 1 create, 2 update, 3 display (every row read-only), in the UI mode flag (omitted:
//     "UI_ENABLED_CREATE" for 1, "UI_ENABLED_UPDATE" for 2 and 3). Updates and displays read
//     the object from the server first. OK creates ("CreateObj") or updates ("UpdateObj")
//     through the control: the dialog saves the object itself and closes when the server
//     accepted; a refusal is shown by the control and the dialog stays open with the edits.
//     Answers True when the server accepted the save; a display answers True when closed;
//     Cancel, a failed load, or an update with nothing changed answer False. Esc on the window
//     (or its title bar's close) with a value changed asks before it throws the changes away.
//   ShowByData(type, 4, "UI_ENABLED_MULTI", three omitted, comm, host)
//     the multi-update state for several objects: nothing is read; OK leaves the rows the
//     user changed in arrGridData (name and value, "" where none was given) and the
//     control's "STEPS_METHOD" in MethodBuffer (empty for types without steps) and answers
//     True; nothing is sent.
//   SaveOnOK true (the default): OK of a create saves the object as above. False: OK of a
//            create only checks the mandatory and typed values and leaves the rows in
//            arrGridData (name and value) for the caller to send, answering True; nothing is
//            sent (a dispatch or a create-and-link sends the new object with its own request).
//            Cancel leaves arrGridData empty. Set for one showing: it returns to True after it.
//   Caption  the window title (empty: the object type's label).
//   Buffer   handed to the control as its buffer (a host's parameters). In a create, its
//            "OBJECT_VALUES" (a name/value table) presets those rows.
//   objData  the control of the last showing (its LastActionResponse, ObjectKeys,
//            ObjectValues), kept until the next showing.
//
// Comm and Host are the caller's objects, handed to the control; when omitted the control
// falls back to its own.

#include "Collection.h"
#include "IAttributesDialog.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace zylattrs {

class IclsAttributes : public QObject, public IAttributesDialog {
    Q_OBJECT
    Q_INTERFACES(IAttributesDialog)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer WRITE setBuffer)
    Q_PROPERTY(QVariant arrGridData READ arrGridData WRITE setarrGridData)
    Q_PROPERTY(zyl::Collection MethodBuffer READ MethodBuffer)
    Q_PROPERTY(QObject* objData READ objData)
    Q_PROPERTY(bool SaveOnOK READ SaveOnOK WRITE setSaveOnOK)
public:
    explicit IclsAttributes(QObject* parent = nullptr);
    ~IclsAttributes() override;

    Q_INVOKABLE bool ShowByObject(const QVariant& strObjectType, const QVariant& intMode,
                                  const QVariant& strFlag = QVariant(), const QVariant& arrKeys = QVariant(),
                                  const QVariant& arrValues = QVariant(), const QVariant& v6 = QVariant(),
                                  const QVariant& v7 = QVariant(), const QVariant& v8 = QVariant(),
                                  const QVariant& v9 = QVariant(), const QVariant& v10 = QVariant(),
                                  const QVariant& v11 = QVariant(), const QVariant& Comm = QVariant(),
                                  const QVariant& Host = QVariant()) override;
    Q_INVOKABLE bool ShowByData(const QVariant& strObjectType, const QVariant& intMode,
                                const QVariant& strFlag = QVariant(), const QVariant& v4 = QVariant(),
                                const QVariant& v5 = QVariant(), const QVariant& v6 = QVariant(),
                                const QVariant& Comm = QVariant(), const QVariant& Host = QVariant()) override;

    QString Caption() const override { return m_caption; }
    void setCaption(const QString& value) override { m_caption = value; }
    zyl::Collection Buffer() const override { return m_buffer; }
    void setBuffer(const zyl::Collection& value) override {
        m_buffer = value;
        m_hasBuffer = true;
    }
    QVariant arrGridData() const override { return m_gridData; }
    void setarrGridData(const QVariant& value) override { m_gridData = value; }
    zyl::Collection MethodBuffer() const override { return m_methodBuffer; }
    QObject* objData() const override { return m_control.get(); }
    bool SaveOnOK() const override { return m_saveOnOK; }
    void setSaveOnOK(bool value) override { m_saveOnOK = value; }

signals:
    // After a showing whose OK the server accepted: 2 when an object was created, 1 when one
    // was updated. Handlers read the new object from objData.
    void UserChoiceExecuted(int* choice);

public:
    // The window while a showing runs (null otherwise).
    QDialog* window() const { return m_window.data(); }

private:
    bool show(const QString& type, int mode, const QString& flag, const QVariant& keys, const QVariant& values,
              const QVariant& comm, const QVariant& host);
    int save(int mode, bool saveOnOK);


    QString m_caption;
    zyl::Collection m_buffer;
    bool m_hasBuffer = false;
    bool m_saveOnOK = true;
    QVariant m_gridData;
    zyl::Collection m_methodBuffer;
    std::shared_ptr<QObject> m_control;
    QPointer<QDialog> m_window;
};

}  // namespace zylattrs
