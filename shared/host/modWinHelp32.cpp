#include "modWinHelp32.h"

#include "clsConfig.h"
#include "frmHelp.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "xml/Xml.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// An address starts with a scheme of two or more characters and a colon ("http:", "file:",
// "mailto:"); anything else is a path of this machine. Read from the text itself, so a template
// whose host or port is still a placeholder counts as the address it becomes.
bool helpTextIsAddress(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

// A help page of this machine (an HTML file, by path or "file:" address) is shown in the
// program's own help window (frmHelp), so that the help is read on a desktop without a browser:
// True for such a target, with its path and the place in it ("#part" of an address).
bool localHelpPage(const QString& target, QString* path, QString* place) {
    *path = target;
    place->clear();
    if (helpTextIsAddress(target)) {
        const QUrl url(target, QUrl::TolerantMode);
        if (!url.isLocalFile()) return false;
        *path = url.toLocalFile();
        *place = url.fragment();
    }
    const QString suffix = QFileInfo(*path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

// Hands a help target to the desktop. An address is parsed tolerantly (a blank or a stray "%"
// of a template is encoded rather than making the address invalid); a path becomes a file URL.
// Where the desktop cannot open the target (no browser, no viewer for the file) it shows
// nothing at all, unlike the shell that the help routines were made for, which said why; so
// the routine says it itself, naming what it could not open.
//
// Deviation: a help page of this machine is not handed to the desktop but shown in the
// program's own help window: many desktops have no program for it, and the help is then
// never read.
void openHelpTarget(const QString& target, QWidget* owner = nullptr) {
    if (target.isEmpty()) return;
    QString path, place;
    if (localHelpPage(target, &path, &place)) {
        frmHelp* help = frmHelp::showPage(owner, path);
        if (!place.isEmpty()) {
            QUrl there;
            there.setFragment(place);
            help->followLink(there);
        }
        return;
    }
    const bool opened = helpTextIsAddress(target) ? zyl::dialogs().openDocument(QUrl(target, QUrl::TolerantMode))
                                                  : zyl::dialogs().openDocument(target);
    if (!opened)
        zyl::MsgBox(QStringLiteral("The help cannot be shown: the desktop has no program that opens ") + target +
                        QLatin1Char('.'),
                    zyl::vb::OKOnly | zyl::vb::Information);
}

// Fills the four placeholders of an address template, in the order "%SERVER%", "%PORT%",
// "%USER%", "%LANGUAGE%", every occurrence, matched in exact letter case. In an address the
// values are percent-encoded: a user or language holding "&", "#", "?" or a blank would
// otherwise change which page, query or fragment the address names (the values are data, not
// address syntax), and a value holding "%PORT%" is not filled again by a later placeholder. In
// a path the values are placed as they are.
QString fillHelpTemplate(const QString& templateText, const QString& server, const QString& port,
                         const QString& user, const QString& language) {
    const bool address = helpTextIsAddress(templateText);
    auto value = [address](const QString& text) {
        return address ? QString::fromLatin1(QUrl::toPercentEncoding(text)) : text;
    };
    QString text = templateText;
    text.replace(QStringLiteral("%SERVER%"), value(server), Qt::CaseSensitive);
    text.replace(QStringLiteral("%PORT%"), value(port), Qt::CaseSensitive);
    text.replace(QStringLiteral("%USER%"), value(user), Qt::CaseSensitive);
    text.replace(QStringLiteral("%LANGUAGE%"), value(language.toLower()), Qt::CaseSensitive);
    return text;
}

QString helpSettingsPath() {
    return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylhelp.xml");
}

}  // namespace

namespace modWinHelp32 {

QString HelpFileExtension(const QString& filePath) {
    const int dot = filePath.lastIndexOf(QLatin1Char('.'));
    return filePath.mid(dot + 1, 3);
}

HelpFileKind ShowHelpFile(QWidget* owner, const QString& filePath) {
    const QString extension = HelpFileExtension(filePath).toUpper();
    if (extension == QLatin1String("HLP")) {
        WinHelpFinder(owner, filePath);
        return HelpFileKind::WinHelp;
    }
    if (extension == QLatin1String("CHM") || extension == QLatin1String("HTM")) {
        HtmlHelpShow(owner, filePath);
        return HelpFileKind::HtmlHelp;
    }
    return HelpFileKind::None;
}

HelpFileKind CloseHelpFile(QWidget* owner, const QString& filePath) {
    const QString extension = HelpFileExtension(filePath);
    if (extension == QLatin1String("hlp")) {
        WinHelpQuit(owner, filePath);
        return HelpFileKind::WinHelp;
    }
    if (extension == QLatin1String("chm") || extension == QLatin1String("htm")) {
        HtmlHelpCloseAll(owner, filePath);
        return HelpFileKind::HtmlHelp;
    }
    return HelpFileKind::None;
}

void ShowWebHelp(const QString& prefix, const QString& topic) {
    QString helpFolder;
    QString path;
    try {
        helpFolder = modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR"));
        path = helpFolder + prefix + QStringLiteral("webhelp.xml");
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modWinHelp32:ShowWebHelp", QStringLiteral("web help (no help folder)"));
        return;
    }

    // The file is read into a document of its own, not through the XML document wrapper.
    zyl::XmlDocument document;
    if (!document.load(path)) {
        zyl::MsgBox(QStringLiteral("Unable to load: ") + path + QStringLiteral(" file."),
                    zyl::vb::OKOnly | zyl::vb::Critical, QStringLiteral("ZYL - Error"));
        return;
    }

    // From here each step that fails is skipped and the next runs with what it has: a
    // missing "WEBHELP" gives the local base and no page, a topic without an element the base.
    zyl::XmlNode webHelp;
    try {
        webHelp = document.selectSingleNode(QStringLiteral("//WEBHELP"));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modWinHelp32:ShowWebHelp", QStringLiteral("WEBHELP element"));
    }
    auto childText = [&webHelp](const QString& name, const char* step) {
        try {
            return webHelp.selectSingleNode(name).text();
        } catch (...) {
            zyl::logSkippedStep(zyl::lcCore(), "modWinHelp32:ShowWebHelp", QString::fromLatin1(step));
            return QString();
        }
    };

    QString base = childText(QStringLiteral("URL"), "base address (URL)");
    if (base.isEmpty()) base = QStringLiteral("file://") + helpFolder + prefix;
    const QString mainPage = childText(QStringLiteral("MAINPAGE"), "main page (MAINPAGE)");
    const QString target = topic.isEmpty() ? base + mainPage : base + childText(topic, "topic page");
    openHelpTarget(target);
}

void ShowHelpURL(const QString& key) {
    if (key.isEmpty()) return;
    try {
        clsXmlWrapper settings;
        QString error;
        if (!settings.loadFile(helpSettingsPath(), error)) return;
        QString text = settings.getNodeValue(QStringLiteral("//HELP/") + key);
        UnescapeXml(text);
        // A new configuration object: a missing "ClientConfig.xml" shows its own box here.
        clsConfig config;
        const QString target = fillHelpTemplate(text, config.ServerName(), config.PortNumber(),
                                                modEnvironment::GetCurrentUserName(), config.Language());
        openHelpTarget(target);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modWinHelp32:ShowHelpURL", QStringLiteral("address help ") + key);
    }
}

QString GetHelpType() {
    try {
        clsXmlWrapper settings;
        QString error;
        if (!settings.loadFile(helpSettingsPath(), error)) return QString();
        return settings.selectSingleNode(QStringLiteral("//HELP")).getAttribute(QStringLiteral("TYPE"));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modWinHelp32:GetHelpType", QStringLiteral("help type"));
        return QString();
    }
}

QString UnescapeXml(QString& text) {
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return text;
}

void WinHelpFinder(QWidget*, const QString& filePath) { openHelpTarget(filePath); }

void HtmlHelpShow(QWidget* owner, const QString& filePath) { openHelpTarget(filePath, owner); }

// A WinHelp file was handed to the desktop, which started a viewer of its choosing; that
// viewer is not a window of this program and cannot be told to quit, so closing does nothing.
void WinHelpQuit(QWidget*, const QString&) {}

// The program's own help window closes; a compiled help file handed to the desktop is not this
// program's to close.
void HtmlHelpCloseAll(QWidget*, const QString&) { frmHelp::closeAll(); }

}  // namespace modWinHelp32
