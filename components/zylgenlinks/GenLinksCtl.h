#pragma once
// The entry control "zylgenlinks.zylgenlinksctl": the fields of one provider link for the
// providers-list page, which adds it at run time and calls its members by name.
//
// PageInit(Buffer, XmlSection): the control lays out one labelled field per column of its
// page's list in "zylProvider.xml" of the settings folder ("//" + page key + "/GRID_COLS"); the
// page key is the buffer's "PAGE_KEY", else the section's PAGE_KEY child, else the section's
// own name. Each field is labelled with the column's LABEL resource text (the field name when
// it has none) and typed by the UI definition ("ui_def.xml"): a "date" field takes the user's
// short date, a "long" field whole numbers; a field whose UI_MANDATORY flag is set is
// required (its label ends in " *"). The fields whose names the buffer's "ARR_CHILD_LINK_DATA"
// holds (a name and value array) are pre-filled from it, and clearme restores those values.
//
// ControlDataAsArray: the fields as a (0 To 1, 0 To n - 1) name and value array, in column
// order; dates in the wire form "MM/DD/YYYY" ("FOREVER" and "(**Today**)" as typed; a text
// that reads as no date as typed). Empty while a required field is empty.
// FillValuesForUpdate(values): shows the values of a name and value array of the same form
// (names compared without regard to case; fields it does not name keep their text).
// wizardPageRefresh: nothing to refresh (the fields are laid out once).
//
// Nothing is trapped but the reading of the UI definition (a field it does not describe is a
// text field, not required): errors reach the caller.

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace zylgenlinks {

class zylgenlinksctl : public QWidget {
    Q_OBJECT
public:
    explicit zylgenlinksctl(QWidget* parent = nullptr);
    ~zylgenlinksctl() override;

    Q_INVOKABLE void PageInit(const QVariant& Buffer, const QVariant& XmlSection);
    Q_INVOKABLE void wizardPageRefresh();
    Q_INVOKABLE void clearme();
    Q_INVOKABLE void FillValuesForUpdate(const QVariant& values);
    Q_INVOKABLE QVariant ControlDataAsArray();

    // The fields in column order, and one by name (null when there is none).
    QStringList fieldNames() const;
    QLineEdit* field(const QString& name) const;
    QLabel* label(const QString& name) const;
    bool isRequired(const QString& name) const;
    bool isDate(const QString& name) const;

private:
    struct Field {
        QString name;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QString type;
        bool required = false;
        QString preset;
    };
    const Field* find(const QString& name) const;
    void clearFields();

    QList<Field> m_fields;
    QFormLayout* m_layout = nullptr;
};

}  // namespace zylgenlinks
