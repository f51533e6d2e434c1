#include "ModGeneral.h"

#include "Automation.h"
#include "Dialogs.h"
#include "IComm.h"
#include "ServerReach.h"
#include "Dispatch.h"
#include "IRes.h"
#include "Logging.h"
#include "Variant.h"
#include "modUserText.h"
#include "ResourceTexts.h"

#include <QCoreApplication>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace ModGeneral {

namespace {

QString g_appTitle;
bool g_appTitleSet = false;
QPointer<QObject> g_sharedRes;
QPointer<QWidget> g_lockedWindow;

const QString kCrLf = QStringLiteral("\r\n");

// The texts shown when no resource component answers at all, so that a report still
// reaches the user. They are the English texts of the shipped "zylres.xml".
QString builtInText(const QString& key, const QString& value) {
    if (key == QLatin1String("LBL_APP_NAME")) return QStringLiteral("ZYL Client");
    if (key == QLatin1String("LBL_ZYL_NAME")) return QStringLiteral("ZYL");
    if (key == QLatin1String("MSG_UNABLE_TO_CREATE_COMPONENT"))
        return QStringLiteral("Unable to create the component %1.").arg(value);
    return key;
}

// A text of the deliverable's own resource component "zylres.IRes".
QString ownResourceText(const QString& key, const QVariant& value) {
    const std::shared_ptr<IRes> res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
    return res->strResString(key, value);
}

// A text of the shared-resources object the host offers.
QString sharedResourceText(QObject* sharedRes, const QString& key, const QVariant& value) {
    return zyl::resText(sharedRes, key, value.isValid() ? QVariantList{value} : QVariantList());
}

// A text from the shared-resources object; without one, from the deliverable's own
// resource component; when neither answers, the built-in text.
QString resourceText(const QString& key, const QVariant& value = QVariant()) {
    try {
        if (QObject* shared = g_sharedRes.data()) return sharedResourceText(shared, key, value);
        return ownResourceText(key, value);
    } catch (...) {
        return builtInText(key, zyl::vbText(value));
    }
}

// A resource text for a setting: nothing when the resources do not hold the key
// (the resource component answers an unknown key with the key itself).
bool settingText(QObject* sharedRes, const QString& key, QString* text) {
    try {
        const QString value = sharedResourceText(sharedRes, key, QVariant());
        if (value.isEmpty() || value == key) return false;
        *text = value;
        return true;
    } catch (...) {
        return false;
    }
}

// ---- The sentence of a caught error -----------------------------------------------------------

// The English texts of the sentence's parts (the shipped "zylres.xml" holds the same), for a
// resource component that lacks them.
const struct {
    const char* key;
    const char* text;
} kErrorTexts[] = {
    {"MSG_ERR_COMMAND_FAILED", "\"%1\" could not be completed: %2"},
    {"MSG_ERR_PART_FAILED", "The %1 could not finish what it was doing: %2"},
    {"MSG_ERR_PROGRAM_FAILED", "The program could not finish what it was doing: %1"},
    {"MSG_ERR_WHY_SERVER_LOST", "the server cannot be reached."},
    {"MSG_ERR_WHY_SERVER_TIMEOUT", "the server did not answer in time."},
    {"MSG_ERR_WHY_CONNECTION_BROKEN", "the connection to the server broke off before its answer was complete."},
    {"MSG_ERR_WHY_SECURE_CONNECTION", "no secure connection to the server could be made."},
    {"MSG_ERR_WHY_SERVER_STATUS", "the server answered with an error (HTTP status %1)."},
    {"MSG_ERR_WHY_SERVER_REPLY", "the server's answer could not be read."},
    {"MSG_ERR_WHY_REPLY_TOO_LARGE", "the server's answer is larger than the program takes."},
    {"MSG_ERR_WHY_FILE_MISSING", "a file it needs was not found."},
    {"MSG_ERR_WHY_FILE_ACCESS", "it may not read or write a file it needs."},
    {"MSG_ERR_WHY_MEMORY", "the computer has run out of memory."},
    {"MSG_ERR_WHY_COMPONENT", "a part of the program could not be started."},
    {"MSG_ERR_WHY_FAULT", "a fault inside the program stopped it. The details say where it happened."},
    {"LBL_ERR_PART_WORKSPACE", "workspace"},
    {"LBL_ERR_PART_TREE", "workspace's tree"},
    {"LBL_ERR_PART_TAB", "property pane's tab"},
    {"LBL_ERR_PART_ATTRIBUTES", "attributes"},
    {"LBL_ERR_PART_MAIN_WINDOW", "main window"},
    {"LBL_ERR_PART_TASK_LIST", "task list"},
    {"LBL_ERR_PART_PROVIDERS", "providers"},
    {"LBL_ERR_PART_WORKSPACES", "list of open workspaces"},
    {"LBL_ERR_PART_MODIFICATIONS", "modifications window"},
    {"LBL_ERR_PART_TRACE", "trace pane"},
    {"LBL_ERR_PART_VIEWER", "viewer"},
    {"LBL_ERR_PART_QUERY", "query manager"},
    {"LBL_ERR_PART_PROJECT", "change of project"},
    {"LBL_ERR_PART_CLIPBOARD", "clipboard"},
    {"LBL_ERR_PART_PROPERTY_PANE", "property pane"},
};

// The part of the program a place names, by the class before its ":" or "." (letter case
// aside): the resource key of its caption, "" for a class of no part below.
const struct {
    const char* className;
    const char* partKey;
} kPlaceParts[] = {
    {"ctlWorkspace", "LBL_ERR_PART_WORKSPACE"},      {"Workspace", "LBL_ERR_PART_WORKSPACE"},
    {"clsSpace", "LBL_ERR_PART_WORKSPACE"},          {"frmSpace", "LBL_ERR_PART_WORKSPACE"},
    {"ctlMainPane", "LBL_ERR_PART_TREE"},            {"clsMainPane", "LBL_ERR_PART_TREE"},
    {"ctlSimpleLinks", "LBL_ERR_PART_TAB"},          {"clsLockInformation", "LBL_ERR_PART_TAB"},
    {"docdsetControl", "LBL_ERR_PART_TAB"},          {"ctlAttributes", "LBL_ERR_PART_ATTRIBUTES"},
    {"clsAttributes", "LBL_ERR_PART_ATTRIBUTES"},    {"IclsAttributes", "LBL_ERR_PART_ATTRIBUTES"},
    {"clsAttrsWrapper", "LBL_ERR_PART_ATTRIBUTES"},  {"clsGrid", "LBL_ERR_PART_ATTRIBUTES"},
    {"clsLogicAction", "LBL_ERR_PART_ATTRIBUTES"},   {"clsAdaptor", "LBL_ERR_PART_ATTRIBUTES"},
    {"clsDependency", "LBL_ERR_PART_ATTRIBUTES"},    {"MainFrame", "LBL_ERR_PART_MAIN_WINDOW"},
    {"frmMain", "LBL_ERR_PART_MAIN_WINDOW"},         {"Application", "LBL_ERR_PART_MAIN_WINDOW"},
    {"StatusBar", "LBL_ERR_PART_MAIN_WINDOW"},       {"clsStencilBar", "LBL_ERR_PART_MAIN_WINDOW"},
    {"StencilBar", "LBL_ERR_PART_MAIN_WINDOW"},      {"clsTaskList", "LBL_ERR_PART_TASK_LIST"},
    {"frmTaskList", "LBL_ERR_PART_TASK_LIST"},       {"frmTasks", "LBL_ERR_PART_TASK_LIST"},
    {"frmMsgResponse", "LBL_ERR_PART_TASK_LIST"},    {"frmDoubleApprove", "LBL_ERR_PART_TASK_LIST"},
    {"ctlProvider", "LBL_ERR_PART_PROVIDERS"},       {"zylProvider", "LBL_ERR_PART_PROVIDERS"},
    {"ctlproviderlist", "LBL_ERR_PART_PROVIDERS"},   {"ctlManufacturer", "LBL_ERR_PART_PROVIDERS"},
    {"ctlcustomer", "LBL_ERR_PART_PROVIDERS"},       {"clsfuncprov", "LBL_ERR_PART_PROVIDERS"},
    {"clsWorkspaceMgr", "LBL_ERR_PART_WORKSPACES"},  {"frmModSpace", "LBL_ERR_PART_MODIFICATIONS"},
    {"clsModSpace", "LBL_ERR_PART_MODIFICATIONS"},   {"ctlTracePane", "LBL_ERR_PART_TRACE"},
    {"ctlViewerPane", "LBL_ERR_PART_VIEWER"},        {"QueryManager", "LBL_ERR_PART_QUERY"},
    {"clsChangeProject", "LBL_ERR_PART_PROJECT"},    {"frmChangeProject", "LBL_ERR_PART_PROJECT"},
    {"clsClipboard", "LBL_ERR_PART_CLIPBOARD"},      {"modOleDragDrop", "LBL_ERR_PART_CLIPBOARD"},
    {"PropertyPane", "LBL_ERR_PART_PROPERTY_PANE"},
};

QString builtInErrorText(const QString& key) {
    for (const auto& entry : kErrorTexts)
        if (key == QLatin1String(entry.key)) return QString::fromUtf8(entry.text);
    return QString();
}

// A text of the sentence: the resources' when they hold it, else the built-in English one. The
// values go as an array, one too (a single value is split at ";" by resources that take one text
// for several).
QString errorText(const QString& key, const QStringList& values = {}) {
    QString text;
    try {
        QVariantList list;
        for (const QString& value : values) list << value;
        const QVariant array = list.isEmpty() ? QVariant() : zyl::vbArray(zyl::VbArray::fromList(list));
        if (QObject* shared = g_sharedRes.data()) text = zyl::requireInterface<IRes>(shared, "the resources").strResString(key, array);
        else text = ownResourceText(key, array);
    } catch (...) {
        text.clear();
    }
    if (!text.isEmpty() && text != key) return text;
    text = builtInErrorText(key);
    for (int i = 0; i < values.size(); ++i) text.replace(QLatin1Char('%') + QString::number(i + 1), values.at(i));
    return text;
}

QString partKeyOfPlace(const QString& place) {
    const QString trimmed = place.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && (trimmed.at(end).isLetterOrNumber() || trimmed.at(end) == QLatin1Char('_'))) ++end;
    const QString className = trimmed.left(end);
    for (const auto& entry : kPlaceParts)
        if (className.compare(QLatin1String(entry.className), Qt::CaseInsensitive) == 0) return QLatin1String(entry.partKey);
    return QString();
}

// The description without the labels that procedures put before what they pass on
// ("error in clsUtils:getKeysXml :").
QString unlabelled(QString description) {
    static const QString label = QStringLiteral("error in ");
    while (description.startsWith(label)) {
        const qsizetype colon = description.indexOf(QStringLiteral(" :"));
        if (colon < 0) break;
        description = description.mid(colon + 2);
    }
    return description.trimmed();
}

// Why the error stopped the program, as the second half of the sentence.
QString errorReason(const zyl::VbError& error) {
    const qint32 number = error.number();
    const quint32 code = quint32(number);
    // A failure after the server was found lost (a reply that never came, read as an empty
    // one) has that for its reason, whatever number it ended with.
    if (zyl::ServerReach::instance().isLost() || number == zylcomm::errCannotConnect ||
        number == zylcomm::errNameNotResolved || number == zylcomm::errNoServer)
        return errorText(QStringLiteral("MSG_ERR_WHY_SERVER_LOST"));
    if (number == zylcomm::errTimeout) return errorText(QStringLiteral("MSG_ERR_WHY_SERVER_TIMEOUT"));
    if (number == zylcomm::errConnectionClosed) return errorText(QStringLiteral("MSG_ERR_WHY_CONNECTION_BROKEN"));
    if (number == zylcomm::errSecureFailure) return errorText(QStringLiteral("MSG_ERR_WHY_SECURE_CONNECTION"));
    if (number == zylcomm::errInvalidReply) return errorText(QStringLiteral("MSG_ERR_WHY_SERVER_REPLY"));
    if (number == zylcomm::errReplyTooLarge) return errorText(QStringLiteral("MSG_ERR_WHY_REPLY_TOO_LARGE"));
    if (code >= quint32(zylcomm::errHttpStatusBase) && code < quint32(zylcomm::errHttpStatusBase) + 1000)
        return errorText(QStringLiteral("MSG_ERR_WHY_SERVER_STATUS"),
                         {QString::number(code - quint32(zylcomm::errHttpStatusBase))});
    if (number == zyl::err::FileNotFound || number == zyl::err::PathNotFound)
        return errorText(QStringLiteral("MSG_ERR_WHY_FILE_MISSING"));
    constexpr qint32 kPathFileAccess = 75;  // a file or folder that cannot be opened as asked
    if (number == zyl::err::PermissionDenied || number == zyl::err::AccessDenied || number == kPathFileAccess)
        return errorText(QStringLiteral("MSG_ERR_WHY_FILE_ACCESS"));
    if (number == zyl::err::OutOfMemory) return errorText(QStringLiteral("MSG_ERR_WHY_MEMORY"));
    if (number == zyl::err::CannotCreateObject || number == zyl::err::CommUnableToCreate ||
        number == zyl::err::CommNotInitialized)
        return errorText(QStringLiteral("MSG_ERR_WHY_COMPONENT"));
    // A text the user typed that XML cannot carry: the layer's own sentence names the text and
    // the character.
    if (number == zyl::err::XmlFailure) {
        const QString sentence = unlabelled(error.description());
        if (sentence.startsWith(QLatin1String("The text ")) && sentence.contains(QLatin1String("cannot be written into XML")))
            return QLatin1String("the t") + sentence.mid(5);
    }
    return errorText(QStringLiteral("MSG_ERR_WHY_FAULT"));
}

}  // namespace

void SetAppTitle(const QString& title) {
    g_appTitle = title;
    g_appTitleSet = true;
}

QString AppTitle() { return g_appTitleSet ? g_appTitle : QCoreApplication::applicationName(); }

void SetSharedRes(QObject* sharedRes) { g_sharedRes = sharedRes; }

QObject* SharedRes() { return g_sharedRes.data(); }

namespace {

QString appNameText() {
    try {
        return ownResourceText(QStringLiteral("LBL_APP_NAME"), QVariant());
    } catch (...) {
        // Without the resource component the report must still reach the user.
        return builtInText(QStringLiteral("LBL_APP_NAME"), {});
    }
}

// The text of an error of the program's own number: its description, a server's as its
// sentence (the code goes to the log, where a report of the failure finds it).
QString userErrorText(const QString& description, const QString& place) {
    const QString code = modUserText::ServerCode(description);
    if (code.isEmpty()) return description;
    qCInfo(zyl::lcCore()).noquote() << QStringLiteral("server refusal shown in %1.%2: %3").arg(AppTitle(), place, description);
    return modUserText::ServerSentence(description);
}

// The report in the log, so a report shown where nobody reads the box (a program another
// program or a test started), or not shown at all, is still seen.
void logReport(const zyl::VbError& error, const QString& place) {
    qCWarning(zyl::lcCore()).noquote() << QStringLiteral("critical-error report in %1.%2, error %3: %4")
                                              .arg(AppTitle(), place, QString::number(error.number()), error.description());
}

// An error of the program's own number for texts meant for the user that carries such a text:
// not an empty description, nor the run time's table text of its number ("Application-defined
// or object-defined error", what an error raised without a description reads), which is shown as
// any other failure, in a sentence.
bool carriesUserText(const zyl::VbError& error) {
    if (error.number() != zyl::err::UserError) return false;
    const QString description = error.description().trimmed();
    return !description.isEmpty() && description != zyl::vbErrorDescription(error.number());
}

// True when the box of a failure is left to the one message of the lost server.
bool toldElsewhere(const zyl::VbError& error, const QString& place) {
    if (!zyl::ServerReach::instance().failureToldElsewhere()) return false;
    qCInfo(zyl::lcCore()).noquote() << QStringLiteral("not shown while the server cannot be reached: %1.%2, error %3")
                                           .arg(AppTitle(), place, QString::number(error.number()));
    return true;
}

}  // namespace

QString ErrorSentence(const zyl::VbError& error, const QString& place) {
    const QString reason = errorReason(error);
    QString activity = zyl::currentUserActivity().remove(QLatin1Char('&')).trimmed();
    while (activity.endsWith(QLatin1Char('.')) || activity.endsWith(QChar(0x2026))) activity.chop(1);
    if (!activity.isEmpty()) return errorText(QStringLiteral("MSG_ERR_COMMAND_FAILED"), {activity, reason});
    const QString partKey = partKeyOfPlace(place);
    if (!partKey.isEmpty()) return errorText(QStringLiteral("MSG_ERR_PART_FAILED"), {errorText(partKey), reason});
    return errorText(QStringLiteral("MSG_ERR_PROGRAM_FAILED"), {reason});
}

QString ErrorDetails(const zyl::VbError& error, const QString& place) {
    return QStringLiteral("A critical error occurred in: ") + AppTitle() + QLatin1Char('.') + place + kCrLf + kCrLf +
           QStringLiteral("Error Number #:") + QString::number(error.number()) + kCrLf + kCrLf +
           QStringLiteral("Error Description:") + error.description();
}

void ShowCriticalError(const zyl::VbError& error, const QString& place) {
    const QString appName = appNameText();
    zyl::setMousePointer(0);
    // Deviation: titled by the program's name alone, not "LBL_APP_NAME" + "-" + the deliverable's
    // title ("ZYL Client-zylAttrsControl" named a library the user never chose); the
    // deliverable's title stays in the details.
    const QString title = appName;
    if (carriesUserText(error)) {
        zyl::MsgBox(userErrorText(error.description(), place), zyl::vb::OKOnly | zyl::vb::Exclamation, title);
        return;
    }
    logReport(error, place);
    if (toldElsewhere(error, place)) return;
    zyl::MsgBox(ErrorSentence(error, place), zyl::vb::OKOnly | zyl::vb::Critical, title, ErrorDetails(error, place));
}

void ShowErrorBox(const zyl::VbError& error, const QString& place, const QString& title, int icon, const QString& details) {
    try {
        const QString shownTitle = title.isEmpty() ? ProgramName() : title;
        if (carriesUserText(error)) {
            zyl::MsgBox(userErrorText(error.description(), place), zyl::vb::OKOnly | icon, shownTitle);
            return;
        }
        logReport(error, place);
        if (toldElsewhere(error, place)) return;
        zyl::MsgBox(ErrorSentence(error, place), zyl::vb::OKOnly | icon, shownTitle,
                    details.isEmpty() ? ErrorDetails(error, place) : details);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "ModGeneral:ShowErrorBox", QStringLiteral("the box of an error"));
    }
}

QString ProgramName() {
    const QString name = ResourceText(QStringLiteral("LBL_APP_NAME"));
    return name.isEmpty() ? builtInText(QStringLiteral("LBL_APP_NAME"), {}) : name;
}

void SetMousePointer(int pointer) { zyl::setMousePointer(pointer); }

QString ResourceText(const QString& key) {
    try {
        QString text;
        if (QObject* shared = g_sharedRes.data()) text = sharedResourceText(shared, key, QVariant());
        else text = ownResourceText(key, QVariant());
        return text == key ? QString() : text;
    } catch (...) {
        return QString();
    }
}

void SetToolStateByKey(QObject* toolBar, const QString& key, int state) {
    const QVariant tools = zyl::GetProperty(toolBar, QStringLiteral("Tools"));
    const int count = zyl::CLng(zyl::GetProperty(tools, QStringLiteral("Count")));
    for (int i = 1; i <= count; ++i) {
        const QVariant tool = zyl::CallByName(tools, QStringLiteral("Item"), QVariantList{i});
        if (zyl::vbText(zyl::GetProperty(tool, QStringLiteral("ID"))) == key)
            zyl::SetProperty(tool, QStringLiteral("State"), state);
    }
}

void ApplyResourceFonts(QWidget* form) {
    if (!form) return;
    QObject* res = g_sharedRes.data();
    if (!res) return;
    QString family;
    const bool haveFamily = settingText(res, QStringLiteral("FONT1"), &family);
    double size = 0;
    bool haveSize = false;
    QString sizeText;
    if (settingText(res, QStringLiteral("FONT_SMALL_SIZE"), &sizeText)) {
        try {
            size = zyl::CDbl(sizeText);
            haveSize = size > 0;
        } catch (...) {
            zyl::logSkippedStep(zyl::lcCore(), "ModGeneral:ApplyResourceFonts", QStringLiteral("font size ") + sizeText);
        }
    }
    if (!haveFamily && !haveSize) return;
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        QFont font = control->font();
        if (haveFamily) font.setFamily(family);
        if (haveSize) font.setPointSizeF(size);
        control->setFont(font);
    }
}

QString GetFileName(const QString& path) {
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? path : path.mid(slash + 1);
}

void LockWindowUpdates(QWidget* window) {
    if (!window) return;
    if (g_lockedWindow && g_lockedWindow != window) return;
    g_lockedWindow = window;
    window->setUpdatesEnabled(false);
}

void UnlockWindowUpdates() {
    if (g_lockedWindow) g_lockedWindow->setUpdatesEnabled(true);
    g_lockedWindow.clear();
}

std::shared_ptr<QObject> CreateComponent(const QString& progId) {
    try {
        return zyl::CreateObject(progId);
    } catch (...) {
        const QString text = resourceText(QStringLiteral("MSG_UNABLE_TO_CREATE_COMPONENT"), progId);
        const QString title = resourceText(QStringLiteral("LBL_ZYL_NAME"));
        zyl::MsgBox(text, zyl::vb::OKOnly | zyl::vb::Critical, title);
        return nullptr;
    }
}

QString GetAttributeValue(const zyl::XmlNode& element, const QString& name) {
    try {
        if (element.isNull() || element.nodeType() != zyl::XmlNode::Element) return {};
        const zyl::XmlNode attribute = element.getAttributeNode(name);
        return attribute.isNull() ? QString() : attribute.value();
    } catch (...) {
        return {};
    }
}

}  // namespace ModGeneral
