/*
 * Turns a settings file into a row of panels on the main window's status bar and keeps their
 * texts, pictures and visibility in step with the session. readFile parses the file once into
 * rows, InitStatusBar makes panels from those rows, and the fill methods then look a panel up by
 * its key and write into it. The session values are shared state: FillStatusDetails and
 * ShowConnectionDetails write them, ProjectPanelText reads them. ShowConnectionDetails runs the
 * full sequence of build, fill, shorten and refresh. Until InitStatusBar has run there are no
 * panels, so a lookup by key finds nothing.
 */
#include "StatusBar.h"

#include "MainFrame.h"
#include "ModGeneralMain.h"
#include "StatusBarPanel.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QStatusBar>

namespace {

// The eleven elements every panel element carries.
const char* const kStatusPanelFields[] = {"INDEX", "KEY",      "TEXT",    "TOOLTIP", "ALIGN", "STYLE",
                                          "BEVEL", "AUTOSIZE", "ENABLED", "VISIBLE", "WIDTH"};

// The picture of each filled key (the shared resources' bitmap).
QString statusPictureOf(const QString& key) {
    if (key == QLatin1String("keyUser")) return QStringLiteral("BMP_USER");
    if (key == QLatin1String("keyProject")) return QStringLiteral("BMP_PROJECT");
    if (key == QLatin1String("keyDatabase")) return QStringLiteral("DB_CONNECTION");
    if (key == QLatin1String("keyServerName")) return QStringLiteral("BMP_CONNECT");
    if (key == QLatin1String("keyTask")) return QStringLiteral("BMP_TASK_STATUS_BAR");
    // A key outside this list, such as keyUserType, gives an empty name, and FillStatusDetails
    // then leaves the panel's picture as it is.
    return QString();
}

}  // namespace

StatusBar::StatusBar(QStatusBar* bar, MainFrame* frame, QObject* parent) : QObject(parent), m_bar(bar), m_frame(frame) {}

// The bar may be gone before this object, and with it the panels it was the parent of; their
// QPointers are then null and removePanels passes over them.
StatusBar::~StatusBar() { removePanels(); }

void StatusBar::removePanels() {
    for (const QPointer<StatusBarPanel>& panel : m_panels) {
        if (!panel) continue;
        // removeWidget takes the panel out of the bar and hides it but does not free it, so the
        // delete has to follow. A pointer got from panel() earlier dangles after this.
        if (m_bar) m_bar->removeWidget(panel);
        delete panel.data();
    }
    m_panels.clear();
}

StatusBarPanel* StatusBar::panel(const QString& key) const {
    for (const QPointer<StatusBarPanel>& panel : m_panels)
        if (panel && panel->Key() == key) return panel;
    return nullptr;
}

void StatusBar::readFile() {
    // Set before anything can fail, so a bad file is not read again: later InitStatusBar calls
    // throw the same stored m_readError.
    m_read = true;
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylStatusBar.xml");
    clsXmlWrapper xml;
    QString errText;
    if (!xml.loadFile(path, errText)) {
        m_readError = QStringLiteral("The status-bar file %1 cannot be read: %2").arg(path, errText);
        return;
    }
    const zyl::XmlNode client = xml.selectSingleNode(QStringLiteral("//STATUSBAR/CLIENT"));
    if (client.isNull()) {
        m_readError = QStringLiteral("The status-bar file %1 has no STATUSBAR/CLIENT element").arg(path);
        return;
    }
    std::vector<PanelRow> rows;
    int number = 0;
    // Each child element of CLIENT counts as a panel, whatever its name, and the order in the file
    // becomes the order on the bar. The number starts at 1 and serves the error texts only.
    for (const zyl::XmlNode& element : client.elementChildren()) {
        ++number;
        QVariantMap fields;
        // When a panel holds the same element twice, the first one counts.
        for (const zyl::XmlNode& child : element.elementChildren())
            if (!fields.contains(child.nodeName())) fields.insert(child.nodeName(), child.text());
        // Only presence is checked, so an empty element passes here. INDEX must be there too,
        // although no row keeps it.
        for (const char* name : kStatusPanelFields) {
            if (!fields.contains(QLatin1String(name))) {
                m_readError = QStringLiteral("The status-bar file %1: panel %2 (%3) lacks the element %4")
                                  .arg(path, QString::number(number), element.nodeName(), QLatin1String(name));
                return;
            }
        }
        // A failed conversion is kept as text like the other read errors, which leaves the
        // throwing to InitStatusBar.
        try {
            PanelRow row;
            row.key = fields.value(QStringLiteral("KEY")).toString();
            row.text = fields.value(QStringLiteral("TEXT")).toString();
            row.toolTip = fields.value(QStringLiteral("TOOLTIP")).toString();
            row.align = zyl::CLng(fields.value(QStringLiteral("ALIGN")));
            row.style = zyl::CLng(fields.value(QStringLiteral("STYLE")));
            row.bevel = zyl::CLng(fields.value(QStringLiteral("BEVEL")));
            row.autoSize = zyl::CLng(fields.value(QStringLiteral("AUTOSIZE")));
            row.enabled = zyl::CBool(fields.value(QStringLiteral("ENABLED")));
            row.visible = zyl::CBool(fields.value(QStringLiteral("VISIBLE")));
            row.width = zyl::CDbl(fields.value(QStringLiteral("WIDTH")));
            rows.push_back(row);
        } catch (const zyl::VbError& error) {
            m_readError = QStringLiteral("The status-bar file %1: panel %2 (%3) holds a value that does not convert: %4")
                              .arg(path, QString::number(number), element.nodeName(), error.description());
            return;
        }
    }
    if (rows.empty()) {
        m_readError = QStringLiteral("The status-bar file %1 lists no panel").arg(path);
        return;
    }
    // The rows are handed over only after every panel was read, so one bad panel leaves m_rows
    // unset rather than half filled.
    m_rows = std::move(rows);
    // PREFERENCES may be absent and the rows still count; the lack shows only when preference() is
    // asked for a value and throws.
    const zyl::XmlNode preferences = xml.selectSingleNode(QStringLiteral("//STATUSBAR/PREFERENCES"));
    if (!preferences.isNull()) {
        QVariantMap attributes;
        const zyl::XmlNamedNodeMap map = preferences.attributes();
        for (int i = 0; i < map.length(); ++i) attributes.insert(map.item(i).nodeName(), map.item(i).nodeValue());
        m_preferences = attributes;
    }
}

void StatusBar::InitStatusBar() {
    // The old panels go first, so after a failed read the throw below leaves the bar without
    // panels.
    removePanels();
    // At 15 twips to the pixel this is 20 pixels.
    if (m_bar) m_bar->setFixedHeight(300 / 15);  // 300 twips
    if (!m_read) readFile();
    if (!m_rows) throw zyl::VbError(zyl::err::InvalidProcedureCall, m_readError);
    for (const PanelRow& row : *m_rows) {
        auto* panel = new StatusBarPanel();
        panel->setObjectName(row.key);
        panel->setKey(row.key);
        panel->setText(row.text);
        panel->setStyle(row.style);
        panel->setToolTipText(row.toolTip);
        panel->setAlignment(row.align);
        panel->setBevel(row.bevel);
        panel->setAutoSize(row.autoSize);
        panel->setPanelEnabled(row.enabled);
        panel->setWidth(row.width);
        // Stretch 1 gives a panel with AUTOSIZE 1 a share of the spare width; the others get 0.
        // addWidget also makes the bar the panel's parent, which is why the visibility is set
        // after it: a widget shown without a parent opens as a window of its own.
        if (m_bar) m_bar->addWidget(panel, row.autoSize == 1 ? 1 : 0);
        panel->setPanelVisible(row.visible);
        connect(panel, &StatusBarPanel::PanelDblClick, this, [this](StatusBarPanel* p) { emit PanelDblClick(p->Key()); });
        m_panels.emplace_back(panel);
    }
    // The session's project replaces the TEXT from the file. This needs the PROJECT_CONTENT
    // preference: without it a file with a keyProject panel makes InitStatusBar throw here, with
    // the panels already on the bar.
    for (const QPointer<StatusBarPanel>& panel : m_panels)
        if (panel->Key() == QLatin1String("keyProject")) panel->setText(ProjectPanelText());
}

QString StatusBar::preference(const char* name) const {
    if (!m_preferences || !m_preferences->contains(QLatin1String(name)))
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("The status-bar file lacks the preference ") + QLatin1String(name));
    return m_preferences->value(QLatin1String(name)).toString();
}

void StatusBar::FillStatusDetails(const QString& KEY, const QString& str, bool ConnectFlag) {
    try {
        if (StatusBarPanel* found = panel(KEY)) {
            found->setText(str);
            found->setToolTipText(str);
            found->setPanelEnabled(true);
            // The flag is only ever raised here, and only when the panel exists; false leaves the
            // frame's flag as it was.
            if (ConnectFlag && m_frame) m_frame->setConnectionFlag(true);
            const QString picture = statusPictureOf(KEY);
            if (!picture.isEmpty()) {
                clsSharedRes* res = modGlobals::SharedRes();
                if (!res) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
                // Deviation: a picture that cannot be read leaves the panel without one
                // (ShownPicture); its text is shown all the same. The critical box came at every
                // login, for a picture.
                found->setPicture(ModGeneral::ShownPicture(*res, picture, "StatusBar:FillStatusDetails"));
            }
            // A blank project shows the text for all projects, while the tool tip keeps the blank
            // string.
            if (KEY == QLatin1String("keyProject") && str.trimmed().isEmpty())
                found->setText(clsWorkspaceMgr::resText(QStringLiteral("LBL_ALL_PROJECTS")));
        }
        // The project and server keys store nothing here; the project's name reaches the session
        // through ShowConnectionDetails.
        modGlobals::SessionValues& session = modGlobals::Session();
        if (KEY == QLatin1String("keyUser")) session.userName = str;
        else if (KEY == QLatin1String("keyUserType")) session.userType = str;
        else if (KEY == QLatin1String("keyDatabase")) session.connectionName = str;
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("StatusBar:FillStatusDetails"));
    }
}

void StatusBar::UpdateStatusProgressBar() {
    if (StatusBarPanel* progress = panel(QStringLiteral("keyProgress"))) progress->setText(QString());
}

QString StatusBar::ProjectPanelText() const {
    const modGlobals::SessionValues& session = modGlobals::Session();
    const QString& id = session.projectId;
    const QString& name = session.projectName;
    const qint32 content = zyl::CLng(preference("PROJECT_CONTENT"));
    switch (content) {
    case 0:
        // With id "P1" and name "Bridge" the result is "P1, Bridge"; an empty name gives "P1" and
        // a blank id gives "Bridge", so a missing half brings no comma.
        if (name.isEmpty()) return id;
        if (id.trimmed().isEmpty()) return name;
        return id + QStringLiteral(", ") + name;
    case 1:
        return id;
    case 2:
        return name;
    default:
        return QString();
    }
}

// Panels with other keys keep the visibility they have. The project text is composed anew, so a
// shortened one is replaced by the full text.
void StatusBar::RefreshStatusBar() {
    for (const QPointer<StatusBarPanel>& panel : m_panels) {
        if (!panel) continue;
        const QString key = panel->Key();
        if (key == QLatin1String("keyProject")) {
            panel->setPanelVisible(zyl::CBool(preference("PROJECT_VISIBLE")));
            panel->setText(ProjectPanelText());
        } else if (key == QLatin1String("keyUser")) {
            panel->setPanelVisible(zyl::CBool(preference("USER_VISIBLE")));
        } else if (key == QLatin1String("keyServerName")) {
            panel->setPanelVisible(zyl::CBool(preference("SERVER_VISIBLE")));
        } else if (key == QLatin1String("keyDatabase")) {
            panel->setPanelVisible(zyl::CBool(preference("CONNECTION_VISIBLE")));
        }
    }
}

void StatusBar::ShowConnectionDetails(const QVariant& details, const QString& serverName) {
    // Rebuilding first also drops the text and picture that ShowConnectionLost left on the server
    // panel.
    InitStatusBar();
    if (zyl::IsArray(details)) {
        const zyl::VbArray array = zyl::toArray(details);
        // Each column is one pair, the name in row 0 and the value in row 1: a column "USER_NAME",
        // "Ann" puts "Ann" into the keyUser panel. Other names are passed over.
        for (int j = array.lbound(2); j <= array.ubound(2); ++j) {
            const QString name = zyl::vbText(array.at(0, j));
            const QString value = zyl::vbText(array.at(1, j));
            if (name == QLatin1String("USER_NAME")) {
                FillStatusDetails(QStringLiteral("keyUser"), value);
            } else if (name == QLatin1String("USER_TYPE")) {
                FillStatusDetails(QStringLiteral("keyUserType"), value);
            } else if (name == QLatin1String("PROJECT_ID")) {
                // The value in the array is not used: the text comes from the session's project.
                // If PROJECT_NAME stands in a later column, this text still has the earlier name,
                // and the closing RefreshStatusBar puts the new one in.
                FillStatusDetails(QStringLiteral("keyProject"), ProjectPanelText());
            } else if (name == QLatin1String("PROJECT_NAME")) {
                modGlobals::Session().projectName =
                    value.trimmed().isEmpty() ? clsWorkspaceMgr::resText(QStringLiteral("LBL_ALL_PROJECTS")) : value;
            } else if (name == QLatin1String("CONNECTION_NAME")) {
                FillStatusDetails(QStringLiteral("keyDatabase"), value);
            }
        }
    }
    FillStatusDetails(QStringLiteral("keyServerName"), serverName);
    // The visibility is still the file's at this point, since the preferences are applied in
    // RefreshStatusBar. Only the text is shortened; the tool tip keeps the full value.
    for (const QPointer<StatusBarPanel>& panel : m_panels) {
        if (!panel || !panel->Visible()) continue;
        // Starts as the full text, so without a frame the panel keeps what it shows.
        QString text = panel->Text();
        if (m_frame) m_frame->TruncateLongString(panel->Text(), qint32(panel->Width()), text);
        panel->setText(text);
    }
    RefreshStatusBar();
}

void StatusBar::ShowConnectionLost(const QString& reason) {
    StatusBarPanel* server = panel(QStringLiteral("keyServerName"));
    if (!server) return;
    // Text and tool tip come before the picture, so an error in fetching the picture costs only
    // the picture; it is logged and no box is shown.
    server->setText(clsWorkspaceMgr::resText(QStringLiteral("STR_WITHOUT_CONNECTION")));
    server->setToolTipText(reason);
    try {
        if (clsSharedRes* res = modGlobals::SharedRes()) server->setPicture(res->ipicResBitmap(QStringLiteral("VBEXCLAMATION")).value<QPixmap>());
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "StatusBar:ShowConnectionLost", QStringLiteral("the panel's picture"), error);
    }
}

// The panels stay on the bar with their visibility, and the session values are untouched, so a
// later RefreshStatusBar brings the project text back but not the other texts.
void StatusBar::ClearPanels() {
    for (const QPointer<StatusBarPanel>& panel : m_panels) {
        if (!panel) continue;
        panel->setText(QString());
        panel->setToolTipText(QString());
        panel->setPicture(QPixmap());
    }
}
