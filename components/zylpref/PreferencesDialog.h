#pragma once
// The preferences dialog of the preferences component: one page per section of the
// preference file ("PREFERENCES/SECTIONS/SECTIONn"), one field per control element of a
// section by its name's prefix ("CHK_" a check box, "TXT_" a text box, "UPDOWN_" a number,
// "CMB_" a drop-down list), and, for the client dialogs, a connection page with the
// client configuration's server, port and servlet path. Every field is named after its
// element (QObject::objectName), the connection fields after theirs ("ServerName",
// "PortNumber", "ServletRelPath"); the pages after their sections ("CONNECTION").
// Esc or the title bar's close, with a field changed, asks before the changes are thrown away;
// Cancel throws them away.

#include "ConfirmingDialog.h"

#include <QDialog>
#include <QList>
#include <QString>

#include "xml/XmlNode.h"

class QTabWidget;
class QWidget;

namespace zylpref {

class Preferences;

class PreferencesDialog : public zyl::ConfirmingDialog {
    Q_OBJECT
public:
    PreferencesDialog(Preferences& preferences, bool withPreferences, bool withConnection, bool preferencesReadOnly,
                      bool connectionReadOnly);

    // Shows the page of that section first ("" or an unknown name: the first page).
    void showPage(const QString& section);
    // Writes what the fields show into the component's preferences and client configuration.
    void applyChanges();

private:
    void addSectionPage(const zyl::XmlNode& section, bool readOnly);
    void addConnectionPage(bool readOnly);
    // The user's changes of the field mark the dialog changed.
    void watch(QWidget* field);

    struct Field {
        QString element;  // the control element's name
        QWidget* widget;
    };
    Preferences& m_preferences;
    QTabWidget* m_tabs;
    QList<Field> m_fields;
    QList<QWidget*> m_connectionFields;
    bool m_preferencesReadOnly;
    bool m_connectionReadOnly;
    bool m_changed = false;
};

}  // namespace zylpref
