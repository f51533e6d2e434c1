/*
 * Moves the preferences between the PREFERENCE element and member fields, which the modal dialog
 * is given to work on. Show loads first, then runs the dialog; LoadPreferences turns stored
 * seconds into minutes where the unit asks for it, and SavePreferences turns them back before
 * writing. Both rely on the file's lookup helpers, which throw on a missing element or attribute
 * instead of creating it. The node must be set before either is called.
 */
#include "clsPreferences.h"

#include "VbError.h"
#include "Variant.h"
#include "frmPreferences.h"
#include "modTaskList.h"

#include <cmath>

namespace {

// The child element of PREFERENCE; 91 when it is missing.
zyl::XmlNode preferencesChild(const zyl::XmlNode& preference, const QString& name) {
    if (preference.isNull())
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set: PREFERENCE"));
    const zyl::XmlNode child = preference.selectSingleNode(name);
    if (child.isNull())
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set: ") + name);
    return child;
}

// The attribute's text; 94 (Null) when it is missing.
QString preferencesAttribute(const zyl::XmlNode& element, const QString& name) {
    const zyl::XmlNode a = element.getAttributeNode(name);
    if (a.isNull()) throw zyl::VbError(zyl::err::InvalidUseOfNull, QStringLiteral("Invalid use of Null: ") + name);
    return a.value();
}

// Changes an attribute that already exists; a missing one throws, so saving cannot add attributes
// to the settings.
void setPreferencesAttribute(const zyl::XmlNode& element, const QString& name, const QString& value) {
    zyl::XmlNode a = element.getAttributeNode(name);
    if (a.isNull()) throw zyl::VbError(zyl::err::InvalidUseOfNull, QStringLiteral("Invalid use of Null: ") + name);
    a.setValue(value);
}

// Seconds shown in minutes: to the nearest whole minute, a half to the even neighbour.
qint32 secondsToMinutes(qint32 seconds) { return qint32(std::nearbyint(double(seconds) / 60.0)); }

// The unit is compared as a number, not as text; 1 means minutes, and with another number the
// interval stays in seconds.
bool isMinutes(const QString& unit) { return zyl::CDbl(unit) == 1.0; }

}  // namespace

// Loading comes before the flag and the form, so a failed load throws with no dialog built and
// m_ok unchanged. The form holds a pointer to this object only until exec returns.
void clsPreferences::Show(QWidget* owner) {
    LoadPreferences();
    m_ok = false;
    frmPreferences form(owner);
    form.setPreferences(this);
    form.LoadForm();
    form.exec();
    form.setPreferences(nullptr);
}

void clsPreferences::LoadPreferences() {
    const zyl::XmlNode refresh = preferencesChild(m_node, QStringLiteral("REFRESH_LIST_EVERY"));
    m_refreshInterval = modTaskList::ToLong(preferencesAttribute(refresh, QStringLiteral("Interval")));
    m_refreshTimeUnit = preferencesAttribute(refresh, QStringLiteral("TimeUnit"));
    const zyl::XmlNode mark = preferencesChild(m_node, QStringLiteral("MARK_AS_READ_AFTER"));
    m_markInterval = modTaskList::ToLong(preferencesAttribute(mark, QStringLiteral("Interval")));
    m_markTimeUnit = preferencesAttribute(mark, QStringLiteral("TimeUnit"));
    const zyl::XmlNode wrap = preferencesChild(m_node, QStringLiteral("WORDWRAP"));
    m_wordWrap = zyl::CBool(preferencesAttribute(wrap, QStringLiteral("Active")));
    // Each interval follows its own unit. 150 seconds is 2.5 minutes and becomes 2, while 210
    // seconds is 3.5 and becomes 4.
    if (isMinutes(m_markTimeUnit)) m_markInterval = secondsToMinutes(m_markInterval);
    if (isMinutes(m_refreshTimeUnit)) m_refreshInterval = secondsToMinutes(m_refreshInterval);
}

// Scales the members themselves: 5 minutes becomes 300 and stays 300 afterwards. Call it once per
// load, because a second call would multiply by 60 again.
void clsPreferences::SavePreferences() {
    if (isMinutes(m_refreshTimeUnit)) m_refreshInterval *= 60;
    if (isMinutes(m_markTimeUnit)) m_markInterval *= 60;
    const zyl::XmlNode refresh = preferencesChild(m_node, QStringLiteral("REFRESH_LIST_EVERY"));
    // The refresh interval is written with a blank in place of the sign when not negative.
    const QString signedText = (m_refreshInterval >= 0 ? QStringLiteral(" ") : QString()) + QString::number(m_refreshInterval);
    setPreferencesAttribute(refresh, QStringLiteral("Interval"), signedText);
    setPreferencesAttribute(refresh, QStringLiteral("TimeUnit"), m_refreshTimeUnit);
    const zyl::XmlNode mark = preferencesChild(m_node, QStringLiteral("MARK_AS_READ_AFTER"));
    setPreferencesAttribute(mark, QStringLiteral("Interval"), QString::number(m_markInterval));
    setPreferencesAttribute(mark, QStringLiteral("TimeUnit"), m_markTimeUnit);
    const zyl::XmlNode wrap = preferencesChild(m_node, QStringLiteral("WORDWRAP"));
    setPreferencesAttribute(wrap, QStringLiteral("Active"), m_wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
}
