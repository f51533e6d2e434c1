#pragma once
// StatusBar: the panels of the main window's status bar, built from the settings folder's
// "zylStatusBar.xml" (docs/FORMATS.md, "Status-bar panels"): who is connected, to which project
// and database, on which server, and how many workflow tasks wait.
//
// The file is read once per object, on the first InitStatusBar; every InitStatusBar rebuilds
// the panels from what was read. The panels fill from the connection details and the session
// values; the PREFERENCES element decides which of them show once details are known and what
// the project panel shows (PROJECT_CONTENT 0 "id, name", 1 the id, 2 the name, else nothing).
//
// Every panel element must carry all eleven elements (INDEX, KEY, TEXT, TOOLTIP, ALIGN, STYLE,
// BEVEL, AUTOSIZE, ENABLED, VISIBLE, WIDTH); a panel lacking one is refused with an error that
// names it and the status bar is not built. (A reader that takes columns by position would
// silently read another element's value into the property.)

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class MainFrame;
class QStatusBar;
class StatusBarPanel;

class StatusBar : public QObject {
    Q_OBJECT
public:
    // The panels go onto `bar`; `frame` gives the text shortening and keeps the connection
    // flag. Neither is owned.
    StatusBar(QStatusBar* bar, MainFrame* frame, QObject* parent = nullptr);
    ~StatusBar() override;

    // Builds the panels anew (the file is read on the first call). Errors reach the caller.
    Q_INVOKABLE void InitStatusBar();
    // Writes the text into the first panel with that key (text, tool tip, enabled, picture)
    // and updates the session value behind it (user, user type, connection name), also when
    // no panel has the key. Reports its own errors ("StatusBar:FillStatusDetails").
    Q_INVOKABLE void FillStatusDetails(const QString& KEY, const QString& str, bool ConnectFlag = false);
    // Nothing calls it; it clears the text of a "keyProgress" panel when there is one.
    Q_INVOKABLE void UpdateStatusProgressBar();
    // Applies the preferences' visibility and the project text. Errors reach the caller.
    Q_INVOKABLE void RefreshStatusBar();
    // Fills the panels from the connection details (2 x n array) and the server name, then
    // shortens the visible panels' texts to their widths. Errors reach the caller.
    void ShowConnectionDetails(const QVariant& details, const QString& serverName);
    // The project panel's text from the session's project identifier and name.
    QString ProjectPanelText() const;
    // Empties every panel (text, tool tip and picture).
    void ClearPanels();
    // The server cannot be reached: the server panel ("keyServerName") shows the resource text
    // "STR_WITHOUT_CONNECTION" with the exclamation picture, its tool tip `reason`. The other
    // panels keep the session's texts; ShowConnectionDetails puts the server back.
    void ShowConnectionLost(const QString& reason);

    // The panels, left to right.
    const std::vector<QPointer<StatusBarPanel>>& panels() const { return m_panels; }
    // The first panel with that key (nothing when none).
    StatusBarPanel* panel(const QString& key) const;

signals:
    // A panel was double-clicked.
    void PanelDblClick(const QString& key);

private:
    struct PanelRow {
        QString key, text, toolTip;
        qint32 align = 0, style = 0, bevel = 0, autoSize = 0;
        bool enabled = true, visible = true;
        double width = 0;
    };
    void readFile();
    QString preference(const char* name) const;
    void removePanels();

    QPointer<QStatusBar> m_bar;
    QPointer<MainFrame> m_frame;
    bool m_read = false;
    std::optional<std::vector<PanelRow>> m_rows;
    QString m_readError;
    std::optional<QVariantMap> m_preferences;  // attribute name -> text
    std::vector<QPointer<StatusBarPanel>> m_panels;
};
