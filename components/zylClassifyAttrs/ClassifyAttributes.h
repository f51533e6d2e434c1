#pragma once
// ClassifyAttributes ("zylClassifyAttrs.IclsAttributes"): the classification of one object.
//
//   ShowClassify(type, keys, values, "", "", mode)  shows the attributes dialog
//       "zylAttrs.IclsAttributes" for the object in update mode (mode 2; 3 shows it read-only):
//       the attributes control reads the object ("SelkoQuery", whose reply names its
//       "CATEGORY_ID") and shows its attributes with the category. The category's own
//       attributes of the shipped "classification.xml" are not added to the grid yet (the
//       control adds them only to a grid built from its schema). OK saves the object with "UpdateObj"; a refusal is shown by the control and
//       the dialog stays open. True when the server saved the object; Cancel, a failed load, or
//       nothing changed answer False. The fourth and fifth arguments are not used.
// The dialog takes the communication wrapper and host of its own (the caller hands none).

#include <QObject>
#include <QString>
#include <QVariant>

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

private:
    QString m_caption;
};

}  // namespace zylclassifyattrs
