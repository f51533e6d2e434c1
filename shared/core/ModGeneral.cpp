#include "ModGeneral.h"

#include "Automation.h"
#include "Dialogs.h"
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
bool g_reportTitledByAppName = false;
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

}  // namespace

void SetAppTitle(const QString& title) {
    g_appTitle = title;
    g_appTitleSet = true;
}

QString AppTitle() { return g_appTitleSet ? g_appTitle : QCoreApplication::applicationName(); }

void SetReportTitledByAppName(bool appNameAlone) { g_reportTitledByAppName = appNameAlone; }

void SetSharedRes(QObject* sharedRes) { g_sharedRes = sharedRes; }

QObject* SharedRes() { return g_sharedRes.data(); }

void ShowCriticalError(const zyl::VbError& error, const QString& place) {
    const qint32 number = error.number();
    const QString description = error.description();

    QString appName;
    try {
        appName = ownResourceText(QStringLiteral("LBL_APP_NAME"), QVariant());
    } catch (...) {
        // Without the resource component the report must still reach the user.
        appName = builtInText(QStringLiteral("LBL_APP_NAME"), {});
    }
    zyl::setMousePointer(0);

    const QString title = AppTitle();
    QString text;
    int icon = zyl::vb::Critical;
    if (number == zyl::err::UserError) {
        // A server's description reads as its sentence; its code goes to the log, where a
        // report of the failure finds it.
        const QString code = modUserText::ServerCode(description);
        text = code.isEmpty() ? description : modUserText::ServerSentence(description);
        icon = zyl::vb::Exclamation;
        if (!code.isEmpty())
            qCInfo(zyl::lcCore()).noquote() << QStringLiteral("server refusal shown in %1.%2: %3").arg(title, place, description);
    } else {
        text = QStringLiteral("A critical error occurred in: ") + title + QLatin1Char('.') + place + kCrLf + kCrLf +
               QStringLiteral("Error Number #:") + QString::number(number) + kCrLf + kCrLf +
               QStringLiteral("Error Description:") + description;
        // Also in the log, so a report shown where nobody reads the box (a program another
        // program or a test started) is still seen.
        qCWarning(zyl::lcCore()).noquote() << QStringLiteral("critical-error report in %1.%2, error %3: %4")
                                                  .arg(title, place, QString::number(number), description);
    }
    zyl::MsgBox(text, zyl::vb::OKOnly | icon, g_reportTitledByAppName ? appName : appName + QLatin1Char('-') + title);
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
