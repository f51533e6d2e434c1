#pragma once
// clsPreferences: the three preferences of the task list held while the user edits them in
// frmPreferences: the refresh interval, the mark-as-read delay (each with the unit the
// dialog shows it in) and the grid's word wrap. It reads them from the PREFERENCE element
// of the settings document and, after OK, writes them back into the same element; saving
// the file is the caller's.
//
// Intervals are stored in seconds and read as 32-bit numbers: the dialog can write up to
// 999 minutes (59,940 seconds), which a 16-bit reading could not hold, and the next opening
// of the dialog would then fail on a value the dialog itself wrote.

#include "xml/Xml.h"

#include <QString>

class QWidget;

class clsPreferences {
public:
    // The PREFERENCE element of the settings document (the window controller's node).
    void setPreferenceNode(const zyl::XmlNode& node) { m_node = node; }
    const zyl::XmlNode& PreferenceNode() const { return m_node; }

    // Reads the settings, shows the dialog modally over `owner` and returns when it closed.
    // A malformed PREFERENCE element (a missing child or attribute, a value that is no
    // number) fails here, before the dialog opens, and the failure goes to the caller.
    void Show(QWidget* owner = nullptr);
    void LoadPreferences();
    void SavePreferences();

    qint32 RefreshInterval() const { return m_refreshInterval; }
    void setRefreshInterval(qint32 v) { m_refreshInterval = v; }
    QString RefreshTimeUnit() const { return m_refreshTimeUnit; }
    void setRefreshTimeUnit(const QString& v) { m_refreshTimeUnit = v; }
    qint32 MarkInterval() const { return m_markInterval; }
    void setMarkInterval(qint32 v) { m_markInterval = v; }
    QString MarkTimeUnit() const { return m_markTimeUnit; }
    void setMarkTimeUnit(const QString& v) { m_markTimeUnit = v; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v) { m_wordWrap = v; }
    bool OK() const { return m_ok; }
    void setOK(bool v) { m_ok = v; }

private:
    zyl::XmlNode m_node;
    qint32 m_refreshInterval = 0;
    QString m_refreshTimeUnit;
    qint32 m_markInterval = 0;
    QString m_markTimeUnit;
    bool m_wordWrap = false;
    bool m_ok = false;
};
