#pragma once
// The list-dialog component "zyllistdlgs.clsListForm" (interfaces/IListForm.h).
//
// A request is sent to the server named by the client configuration ("ClientConfig.xml" in
// the configuration folder: ServerName, PortNumber, ServletRelPath, CommClassID) through
// the communication wrapper; the rows are the reply's rowset. The dialog (frmListForm) lists
// one row per record and one column per requested field, headed by the field's UI label
// (its resource text) or, without those files, by the field's name; the list is named
// "lstObjects", its check boxes show with WithChecked.

#include "IListForm.h"
#include "IRes.h"

#include "xml/XmlDocument.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zyllistdlgs {

// The fields of a field list: "TABLE.FIELD" separated by "," or ";" (blanks around ignored).
QStringList splitFields(const QString& fields);

class ListForm : public QObject, public clsListForm {
    Q_OBJECT
    Q_INTERFACES(clsListForm)
    Q_PROPERTY(bool WithChecked READ WithChecked WRITE setWithChecked)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QVariant arrSelected READ arrSelected)
public:
    ListForm() = default;

    Q_INVOKABLE bool Show(const QString& strRequest, const QString& strObjectType, const QString& strFields,
                          const QVariant& vPreselect = QVariant()) override;
    Q_INVOKABLE void Init(const QString& strResourceFile, const QString& strUIDefinitionFile) override;
    QVariant arrSelected() const override { return m_selected; }
    bool WithChecked() const override { return m_withChecked; }
    void setWithChecked(bool withChecked) override { m_withChecked = withChecked; }
    QString Caption() const override { return m_caption; }
    void setCaption(const QString& caption) override { m_caption = caption; }

private:
    QString text(const QString& key, const QString& fallback) const;
    QString heading(const QString& field) const;
    QString fetchRows(const QString& request);

    bool m_withChecked = false;
    QString m_caption;
    QVariant m_selected;
    std::shared_ptr<IRes> m_resources;  // the resource component, when Init named a file
    zyl::XmlDocument m_uiDef;
    bool m_haveUiDef = false;
};

}  // namespace zyllistdlgs
