#pragma once
// ClassifyAttributes ("zylClassifyAttrs.IclsAttributes"): the classification of one object.
//
//   ShowClassify(type, keys, values, "", "", mode)  a modal dialog "frmClassifyAttrs" around the
//       attributes control ("zylAttrsControl.ctlAttributes", created by identifier): the
//       control reads the object ("SelkoQuery", whose reply names its "CATEGORY_ID") and shows
//       its attributes in update mode (mode 2; 3 shows them read-only). Below them the dialog
//       adds the rows of the object's category from the shipped "classification.xml" (the
//       metadata component's getCategoryAtrrs), labelled from the resources, and names the
//       category above the grid ("lblCategory"). OK saves the object with "UpdateObj" through
//       the control; a refusal is shown by the control and the dialog stays open. True when the
//       server saved the object; Cancel, a failed load, or nothing changed answer False. The
//       fourth and fifth arguments are not used.
//
//   The category rows are shown read-only and are never sent: the server keeps no values of
//   category attributes (an "UpdateObj" naming one is refused as a field the type does not
//   have), so offering them for editing would lose what the user typed.
// The dialog takes the communication wrapper and host of its own (the caller hands none).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <QDialog>

namespace zylclassifyattrs {

class ClassifyAttributes : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    ClassifyAttributes() = default;
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    Q_INVOKABLE bool ShowClassify(QVariant& strObjectType, QVariant& arrKeys, QVariant& arrValues, const QVariant& v4 = QVariant(),
                                  const QVariant& v5 = QVariant(), const QVariant& intMode = QVariant());

    // The dialog while ShowClassify runs (null otherwise).
    QDialog* window() const { return m_window.data(); }

private:
    bool show(const QString& type, int mode, const QVariant& keys, const QVariant& values);
    // Appends the category's rows to the control's grid; answers how many were added.
    int addCategoryRows(QObject* control, const QString& category);
    // OK: 1 saved, -1 nothing to save, 0 refused (the control showed why).
    int save(QObject* control);

    QString m_caption;
    QPointer<QDialog> m_window;
};

}  // namespace zylclassifyattrs
