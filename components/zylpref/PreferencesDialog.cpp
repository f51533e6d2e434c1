/*
 * Builds a dialog from the preference document: one tab for each child of SECTIONS, with the kind
 * of field chosen by the prefix of the element name, and optionally a tab for the server
 * connection. The fields are filled while the dialog is built and from then on hold the user's
 * entries. Nothing goes back to Preferences until applyChanges is called, so a cancelled dialog
 * needs no undoing. An edit sets m_changed, which decides whether discarding needs a question.
 */
#include "PreferencesDialog.h"

#include "Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zylpref {

namespace {

// Each name serves as element name in the client configuration and as object name of its field,
// which applyChanges uses to write the value back.
const char* const kConnectionFields[] = {"ServerName", "PortNumber", "ServletRelPath"};

// A missing or unreadable number gives the fallback: "" and "12x" both fail to convert.
int attributeNumber(const zyl::XmlNode& element, const char* name, int fallback) {
    bool ok = false;
    const int value = element.getAttribute(QString::fromLatin1(name)).toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

PreferencesDialog::PreferencesDialog(Preferences& preferences, bool withPreferences, bool withConnection,
                                     bool preferencesReadOnly, bool connectionReadOnly)
    : m_preferences(preferences),
      m_tabs(new QTabWidget(this)),
      m_preferencesReadOnly(preferencesReadOnly),
      m_connectionReadOnly(connectionReadOnly) {
    setObjectName(QStringLiteral("frmPreferences"));
    const bool client = withConnection;
    setWindowTitle(withPreferences ? m_preferences.text(QStringLiteral("TTL_PREFERENCES"), QStringLiteral("Preferences"), client)
                                   : m_preferences.text(QStringLiteral("TTL_CONNECTION"), QStringLiteral("Connection"), client));
    m_tabs->setObjectName(QStringLiteral("tabs"));

    if (withPreferences) {
        // Without a SECTIONS element the dialog simply has no preference tabs.
        const zyl::XmlNode sections = findElement(m_preferences.prefDocument(), QStringLiteral("SECTIONS"));
        if (!sections.isNull())
            for (const zyl::XmlNode& section : sections.elementChildren()) addSectionPage(section, preferencesReadOnly);
    }
    if (withConnection) addConnectionPage(connectionReadOnly);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(m_preferences.text(QStringLiteral("BTN_OK"), QStringLiteral("OK"), client));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(m_preferences.text(QStringLiteral("BTN_CANCEL"), QStringLiteral("Cancel"), client));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
    // With nothing changed it answers true without asking.
    mayDiscard = [this, client] {
        return !m_changed ||
               zyl::askDiscard(m_preferences.text(QStringLiteral("MSG_DISCARD_PREFERENCES"),
                                                  QStringLiteral("Do you want to discard your changes to the preferences?"), client),
                               m_preferences.text(QStringLiteral("LBL_APP_NAME"), QStringLiteral("ZYL Client"), client));
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void PreferencesDialog::addSectionPage(const zyl::XmlNode& section, bool readOnly) {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(section.nodeName());
    auto* form = new QFormLayout(page);
    for (const zyl::XmlNode& control : section.elementChildren()) {
        const QString name = control.nodeName();
        // A control CHK_A without LABEL looks for the text "LBL_CHK_A"; if there is none, the
        // element name itself is shown.
        QString labelKey = control.getAttribute(QStringLiteral("LABEL"));
        if (labelKey.isEmpty()) labelKey = QStringLiteral("LBL_") + name;
        const QString label = m_preferences.text(labelKey, name, false);
        QWidget* widget = nullptr;
        if (name.startsWith(QLatin1String("CHK_"))) {
            auto* box = new QCheckBox(label, page);
            // Only the exact text "1" counts as checked; applyChanges writes "1" or "0".
            box->setChecked(control.getAttribute(QStringLiteral("VALUE")) == QLatin1String("1"));
            form->addRow(box);
            widget = box;
        } else if (name.startsWith(QLatin1String("TXT_"))) {
            auto* edit = new QLineEdit(control.getAttribute(QStringLiteral("CAPTION")), page);
            form->addRow(label, edit);
            widget = edit;
        } else if (name.startsWith(QLatin1String("UPDOWN_"))) {
            auto* spin = new QSpinBox(page);
            // The range comes before the value, because the spin box limits the value to its
            // range: with MIN 5 and MAX 10 a stored 20 shows as 10.
            spin->setRange(attributeNumber(control, "MIN", 0), attributeNumber(control, "MAX", 9999));
            spin->setValue(attributeNumber(control, "VALUE", spin->minimum()));
            form->addRow(label, spin);
            widget = spin;
        } else if (name.startsWith(QLatin1String("CMB_"))) {
            auto* combo = new QComboBox(page);
            for (const zyl::XmlNode& item : control.elementChildren())
                if (item.nodeName() == QLatin1String("ITEM"))
                    combo->addItem(item.getAttribute(QStringLiteral("CAPTION")), item.getAttribute(QStringLiteral("VALUE")));
            combo->setEditable(combo->count() == 0);  // without a list the user types the value
            const QString caption = control.getAttribute(QStringLiteral("CAPTION"));
            // An editable box has no items here, so findText gives -1 and the stored caption is
            // put in as typed text.
            const int index = combo->findText(caption);
            if (index >= 0) combo->setCurrentIndex(index);
            else combo->setEditText(caption);
            form->addRow(label, combo);
            widget = combo;
        }
        // Such an element gets no row and no entry in m_fields, so applyChanges leaves it as it
        // is.
        if (!widget) continue;  // not a control of the dialog
        // Connected only after the starting value is set, since filling a check box or spin box
        // emits the same signals as the user's edits and would count as a change.
        watch(widget);
        widget->setObjectName(name);
        widget->setEnabled(!readOnly);
        m_fields.append({name, widget});
    }
    // Works like the control labels: the LABEL key, then "LBL_PREF_" with the section's name, then
    // the bare name.
    QString titleKey = section.getAttribute(QStringLiteral("LABEL"));
    if (titleKey.isEmpty()) titleKey = QStringLiteral("LBL_PREF_") + section.nodeName();
    m_tabs->addTab(page, m_preferences.text(titleKey, section.nodeName(), false));
}

void PreferencesDialog::addConnectionPage(bool readOnly) {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("CONNECTION"));
    auto* form = new QFormLayout(page);
    for (const char* field : kConnectionFields) {
        const QString name = QString::fromLatin1(field);
        QWidget* widget = nullptr;
        if (name == QLatin1String("PortNumber")) {
            auto* spin = new QSpinBox(page);
            // Must come before setValue: a spin box starts with a maximum of 99, which would turn
            // port 8080 into 99.
            spin->setRange(0, 65535);
            // A missing or unreadable port gives 0.
            spin->setValue(m_preferences.clientValue(name).toInt());
            widget = spin;
        } else {
            widget = new QLineEdit(m_preferences.clientValue(name), page);
        }
        watch(widget);
        widget->setObjectName(name);
        widget->setEnabled(!readOnly);
        // The key is in capitals: PortNumber looks for "LBL_PREF_PORTNUMBER".
        form->addRow(m_preferences.text(QStringLiteral("LBL_PREF_") + name.toUpper(), name, true), widget);
        m_connectionFields.append(widget);
    }
    m_tabs->addTab(page, m_preferences.text(QStringLiteral("LBL_PREF_CONNECTION"), QStringLiteral("Connection"), true));
}

// textEdited and activated come only from the user, but toggled and valueChanged also from code,
// so a field has to be filled before it is passed in.
void PreferencesDialog::watch(QWidget* field) {
    const auto changed = [this] { m_changed = true; };
    if (auto* box = qobject_cast<QCheckBox*>(field)) connect(box, &QCheckBox::toggled, this, changed);
    else if (auto* edit = qobject_cast<QLineEdit*>(field)) connect(edit, &QLineEdit::textEdited, this, changed);
    else if (auto* spin = qobject_cast<QSpinBox*>(field)) connect(spin, &QSpinBox::valueChanged, this, changed);
    else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        connect(combo, &QComboBox::activated, this, changed);
        // Only an editable combo box has a line edit; activated alone would miss text that is
        // typed without choosing an entry.
        if (QLineEdit* typed = combo->lineEdit()) connect(typed, &QLineEdit::textEdited, this, changed);
    }
}

// An empty or unknown section name leaves the current tab as it is.
void PreferencesDialog::showPage(const QString& section) {
    for (int i = 0; i < m_tabs->count(); ++i)
        if (!section.isEmpty() && m_tabs->widget(i)->objectName() == section) m_tabs->setCurrentIndex(i);
}

// Called after OK. Each value returns to the attribute it was read from: VALUE for check and spin
// boxes, CAPTION for text fields and combo boxes, so a combo box stores the shown text and not the
// item's VALUE.
void PreferencesDialog::applyChanges() {
    // The two parts are locked separately: while connected, preferences can be written although
    // the connection fields cannot.
    if (!m_preferencesReadOnly) {
        for (const Field& field : m_fields) {
            if (auto* box = qobject_cast<QCheckBox*>(field.widget))
                m_preferences.SetProperty(field.element + QStringLiteral("/@VALUE"),
                                          box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            else if (auto* edit = qobject_cast<QLineEdit*>(field.widget))
                m_preferences.SetProperty(field.element + QStringLiteral("/@CAPTION"), edit->text());
            else if (auto* spin = qobject_cast<QSpinBox*>(field.widget))
                m_preferences.SetProperty(field.element + QStringLiteral("/@VALUE"), QString::number(spin->value()));
            else if (auto* combo = qobject_cast<QComboBox*>(field.widget))
                m_preferences.SetProperty(field.element + QStringLiteral("/@CAPTION"), combo->currentText());
        }
    }
    // All fields are handed over, edited or not; setClientValue ignores equal values, so an
    // untouched text does not mark the configuration as changed.
    if (!m_connectionReadOnly) {
        for (QWidget* widget : m_connectionFields) {
            if (auto* spin = qobject_cast<QSpinBox*>(widget))
                m_preferences.setClientValue(widget->objectName(), QString::number(spin->value()));
            else if (auto* edit = qobject_cast<QLineEdit*>(widget))
                m_preferences.setClientValue(widget->objectName(), edit->text());
        }
    }
}

}  // namespace zylpref
