/*
 * Collects the add-in descriptions of a folder, merges their commands into one list and tells
 * listeners through MenuItemChanged which commands to show, enable or disable. Load fills the
 * add-in collection, and the lookups by workspace type and by key then read from it. Stand-alone
 * components take a separate path: addReferenceAddin creates one and keeps it in m_running,
 * callAction runs a command on it, and CloseAddins ends them. The set of identifiers that may be
 * created is shared by all managers, so it has to be declared before the first such command.
 */
#include "clsAddinManager.h"

#include "clsAddin.h"
#include "clsAddinMenuItem.h"
#include "clsAddinMenuItems.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "clsSharedRes.h"
#include "clsStoreWrapper.h"
#include "modEnvironment.h"
#include "modLog.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QDir>
#include <QMetaMethod>
#include <QSet>
#include <QWidget>

namespace {

// Ties a built-in workspace type to the preference that names its template and to the template's
// file extension. A file name is made as preference, dot, extension: a preference of "basic" for
// ITEM_STRUCTURE gives "basic.zylitmst". Types are written in upper case because DefaultTemplate
// compares them with the upper-cased argument.
struct TemplateKind {
    const char* type;
    const char* preference;
    const char* extension;
};
const TemplateKind kTemplates[] = {
    {"ITEM_STRUCTURE", "CMB_ITEM_STRUCTURE_TEMPLATE /@CAPTION", "zylitmst"},
    {"ITEM_COLLECTION", "CMB_ITEM_COLLECTION_TEMPLATE /@CAPTION", "zylitmct"},
    {"MATERIAL_COLLECTION", "CMB_MATERIAL_COLLECTION_TEMPLATE /@CAPTION", "zylmatct"},
    {"FORMULA_COLLECTION", "CMB_FORMULA_COLLECTION_TEMPLATE /@CAPTION", "zylfrmct"},
    {"DOC_STRUCTURE", "CMB_DOC_STRUCTURE_TEMPLATE /@CAPTION", "zyldocst"},
    {"DOC_COLLECTION", "CMB_DOC_COLLECTION_TEMPLATE /@CAPTION", "zyldocct"},
    {"FOLDER_STRUCTURE", "CMB_FOLDER_STRUCTURE_TEMPLATE /@CAPTION", "zylfldst"},
    {"FOLDER_COLLECTION", "CMB_FOLDER_COLLECTION_TEMPLATE /@CAPTION", "zylfldct"},
    {"EO_STRUCTURE", "CMB_EO_STRUCTURE_TEMPLATE /@CAPTION", "zyleost"},
    {"EO_COLLECTION", "CMB_EO_COLLECTION_TEMPLATE /@CAPTION", "zyleoct"},
    {"MULTI_OBJECT_TREE", "CMB_MULTI_OBJECT_TEMPLATE /@CAPTION", "zylgenst"},
};

// One set for the whole program, made on first use. Its entries are lower case, so each access
// must lower the identifier first.
QSet<QString>& addinComponents() {
    static QSet<QString> ids;
    return ids;
}

QObject* activeSpaceOrNull() {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    return manager ? manager->ActiveSpace() : nullptr;
}

}  // namespace

clsAddinManager::clsAddinManager(QObject* parent) : QObject(parent), m_menuItems(new clsAddinMenuItems(this)) {}

clsAddinManager::~clsAddinManager() = default;

QObject* clsAddinManager::MenuItems() const { return m_menuItems; }

clsAddinMenuItems* clsAddinManager::menuItems() const { return m_menuItems; }

void clsAddinManager::setMenuItems(QObject* items) {
    auto* list = qobject_cast<clsAddinMenuItems*>(items);
    if (!list) zyl::vbRaise(zyl::err::TypeMismatch);
    m_menuItems = list;
}

// An empty key is passed on as an invalid QVariant, which stands for "no key", so several add-ins
// without a CLASS can be listed side by side.
clsAddin* clsAddinManager::Add(clsAddin* objNewMember, const QString& sKey) {
    clsAddin* addin = objNewMember ? objNewMember : new clsAddin(this);
    m_addins.Add(zyl::vbObject(addin), sKey.isEmpty() ? QVariant() : QVariant(sKey));
    return addin;
}

clsAddin* clsAddinManager::Item(const QVariant& vntIndexKey) const {
    return qobject_cast<clsAddin*>(m_addins.Item(vntIndexKey).value<QObject*>());
}

void clsAddinManager::Remove(const QVariant& vntIndexKey) { m_addins.Remove(vntIndexKey); }

// Sorted by name, which decides the winner when two files share a CLASS: the first one is loaded
// and the later one is skipped. The names are appended directly, so the folder path must end with
// a separator.
QVariant clsAddinManager::AddinXmlFiles() const {
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("ADDINS_DIR"));
    QStringList paths;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : names) paths.append(folder + name);
    return zyl::vbArray(zyl::VbArray::fromStrings(paths));
}

// Reads the files, merges their commands, and only then announces them, so a listener has seen
// action 0 for the listed commands before RefreshCommands sends 1 or 2. The add-in collection is
// not emptied first: on a second call, files whose CLASS is already listed are skipped.
void clsAddinManager::Load() {
    m_running.clear();
    for (const QString& path : zyl::toArray(AddinXmlFiles()).toStringList()) {
        auto* addin = new clsAddin(this);
        addin->setFileName(path);
        if (!addin->Load()) {
            delete addin;
            continue;
        }
        if (!addin->Class().isEmpty() && m_addins.Exists(addin->Class())) {
            modLog::WriteTrace(QStringLiteral("skipped: CLASS \"%1\" is already listed").arg(addin->Class()),
                               QStringLiteral("zyl"), QStringLiteral("clsAddinManager"), QStringLiteral("Load ") + path);
            qCWarning(zyl::lcCore).noquote() << "Add-in file" << path << "skipped: its CLASS" << addin->Class()
                                              << "is already listed";
            delete addin;
            continue;
        }
        // Done after both checks, so a file that is skipped leaves none of its commands in the
        // merged list.
        for (clsAddinMenuItem* item : addin->menuItems()->items()) m_menuItems->Add(item);
        Add(addin, addin->Class());
    }
    for (clsAddinMenuItem* item : m_menuItems->items()) emit MenuItemChanged(0, item);
    RefreshCommands(true);
}

QString clsAddinManager::ComponentID(const QString& WorkspaceType) {
    try {
        for (const QVariant& v : m_addins.items()) {
            auto* addin = qobject_cast<clsAddin*>(v.value<QObject*>());
            if (addin && addin->Class() == WorkspaceType) return addin->ComponentID();
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAddinManager:ComponentID"));
    }
    return QString();
}

QString clsAddinManager::addinTemplate(const QString& type) const {
    for (const QVariant& v : m_addins.items()) {
        auto* addin = qobject_cast<clsAddin*>(v.value<QObject*>());
        if (addin && addin->Class() == type) return addin->Template();
    }
    return QString();
}

// Picks a template in this order: for a built-in type, the preferred template if the store lists
// it; then the TEMPLATE of the add-in for that type; then the preferred name even though it was
// not found. An unknown type has no preferred name, so it asks the add-ins first and ends with an
// empty string when they have none. The table ignores letter case, but the add-in's CLASS must
// match exactly.
QString clsAddinManager::DefaultTemplate(const QString& WorkspaceType) {
    clsPrefWrapper prefs;
    prefs.LoadPref(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"));
    QString candidate;
    QString extension;
    const QString upper = WorkspaceType.toUpper();
    bool known = false;
    for (const TemplateKind& kind : kTemplates) {
        if (upper != QLatin1String(kind.type)) continue;
        extension = QLatin1String(kind.extension);
        candidate = prefs.GetProperty(QLatin1String(kind.preference)) + QLatin1Char('.') + extension;
        known = true;
        break;
    }
    QString result;
    try {
        if (!known) {
            result = addinTemplate(WorkspaceType);
            if (!result.isEmpty()) return result;
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAddinManager:DefaultTemplate"));
        return result;
    }
    clsStoreWrapper store;
    const QVariant stored = store.IGetTemplateList(true, extension, QString());
    if (zyl::IsArray(stored)) {
        const zyl::VbArray list = zyl::toArray(stored);
        // The first dimension runs over the templates, and column 0 holds the name that is
        // compared.
        for (int i = list.lbound(1), upper1 = list.ubound(1); i <= upper1; ++i)
            if (zyl::vbText(list.at(i, 0)) == candidate) return candidate;
    }
    try {
        result = addinTemplate(WorkspaceType);
        if (!result.isEmpty()) return result;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAddinManager:DefaultTemplate"));
        return result;
    }
    return candidate;
}

// Connected, this works in two passes: commands marked Always are enabled first, needing no
// workspace, and then the active workspace decides for the commands that have an ACTION. A menu
// bar command without an ACTION is touched by the first pass alone.
void clsAddinManager::RefreshCommands(bool bConnected) {
    try {
        const QList<clsAddinMenuItem*> items = m_menuItems->items();
        if (!bConnected) {
            for (clsAddinMenuItem* item : items) emit MenuItemChanged(2, item);
            return;
        }
        for (clsAddinMenuItem* item : items) {
            if ((item->COMMANDBAR().contains(QLatin1String("Menubar")) || !item->Action().isEmpty()) &&
                item->Enabled() == clsAddinMenuItem::Always)
                emit MenuItemChanged(1, item);
        }
        QObject* active = activeSpaceOrNull();
        // Without an active workspace, commands that depend on one get no signal here and keep
        // their present state.
        if (!active) return;
        // The commands of the active workspace's type first, then the others, each key once.
        QList<clsAddinMenuItem*> ordered;
        // Keys are compared in upper case, and one command decides for each key. If two add-ins
        // both offer "SAVE", the one whose Creator is the active type is taken, so the other
        // cannot send a contrary state for the same key afterwards.
        QSet<QString> keys;
        for (clsAddinMenuItem* item : items) {
            if (item->Action().isEmpty()) continue;
            if (item->Creator() != zyl::vbText(zyl::GetProperty(active, QStringLiteral("SpaceType")))) continue;
            if (keys.contains(item->KEY().toUpper())) continue;
            keys.insert(item->KEY().toUpper());
            ordered.append(item);
        }
        for (clsAddinMenuItem* item : items) {
            if (item->Action().isEmpty() || keys.contains(item->KEY().toUpper())) continue;
            keys.insert(item->KEY().toUpper());
            ordered.append(item);
        }
        const QString spaceType = zyl::vbText(zyl::GetProperty(active, QStringLiteral("SpaceType")));
        // Declared outside the loop on purpose for the default case below: a value outside the
        // enumeration takes over the decision of the command before it, or disabled if it is the
        // first.
        bool enabled = false;
        for (clsAddinMenuItem* item : ordered) {
            switch (item->Enabled()) {
            case clsAddinMenuItem::Never: enabled = false; break;
            case clsAddinMenuItem::Always: enabled = true; break;
            case clsAddinMenuItem::IsActive: enabled = item->Creator() == spaceType; break;
            case clsAddinMenuItem::IsNotActive: enabled = item->Creator() != spaceType; break;
            default: break;  // the previous decision stands
            }
            emit MenuItemChanged(enabled ? 1 : 2, item);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAddinManager:RefreshCommands"));
    }
}

// ---- Stand-alone add-ins -------------------------------------------------------------------

void clsAddinManager::declareAddinComponent(const QString& progId) { addinComponents().insert(progId.toLower()); }
void clsAddinManager::forgetAddinComponents() { addinComponents().clear(); }
bool clsAddinManager::isAddinComponent(const QString& progId) { return addinComponents().contains(progId.toLower()); }

// The message starts as the resource key itself, so if the resources are absent or fail, the user
// still sees that key followed by the identifier.
void clsAddinManager::reportCannotLoad(const QString& componentId) {
    QString text = QStringLiteral("MSG_CANNOT_LOAD_ADDIN");
    try {
        if (clsSharedRes* res = modGlobals::SharedRes()) text = res->strResString(text);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsAddinManager:addReferenceAddin", QStringLiteral("the message's text"));
    }
    ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::UserError, text + componentId),
                                  QStringLiteral("clsAddinManager:addReferenceAddin"));
}

// A null result has several meanings: no such add-in, no component identifier, a failure already
// reported, or an open window brought to the front. Running components are matched by identifier
// rather than by key, so two add-ins with the same COMPONENT_ID share one.
QObject* clsAddinManager::addReferenceAddin(const QString& key) {
    clsAddin* addin = nullptr;
    try {
        addin = Item(key);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsAddinManager:addReferenceAddin", QStringLiteral("no add-in ") + key);
    }
    if (!addin || addin->ComponentID().isEmpty()) return nullptr;
    const QString id = addin->ComponentID();
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->first.compare(id, Qt::CaseInsensitive) != 0) continue;
        try {
            // A nonzero hWnd counts as an open window. Zero, or an error while reading it, means
            // that the entry is stale and a new component is made below.
            const qlonglong window = zyl::GetProperty(it->second.get(), QStringLiteral("hWnd")).toLongLong();
            if (window != 0) {
                if (auto* widget = qobject_cast<QWidget*>(it->second.get())) {
                    if (widget->isMinimized()) widget->showNormal();
                    widget->raise();
                    widget->activateWindow();
                }
                return nullptr;
            }
        } catch (...) {
            zyl::logSkippedStep(zyl::lcCore(), "clsAddinManager:addReferenceAddin", QStringLiteral("its window"));
        }
        // Erasing invalidates the iterator, so the loop has to end right here.
        m_running.erase(it);
        break;
    }
    if (!isAddinComponent(id)) {
        reportCannotLoad(id);
        return nullptr;
    }
    std::shared_ptr<QObject> component;
    try {
        component = zyl::CreateObject(id);
    } catch (...) {
        reportCannotLoad(id);
        return nullptr;
    }
    // The list shares ownership, which keeps the component alive after this function returns. The
    // caller gets a bare pointer and must not use it once the entry is dropped by Load,
    // CloseAddins or a later call here.
    m_running.emplace_back(id, component);
    return component.get();
}

bool clsAddinManager::callAction(QObject* component, const QString& componentId, const QString& action) {
    if (!component || action.isEmpty()) return false;
    const QMetaObject* meta = component->metaObject();
    // Indexes below methodOffset belong to the base classes, so starting there leaves inherited
    // methods out. Starting at 0 would let a description file name any public slot of QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Signals are public in Qt, so the access test alone would let them through.
        if (method.methodType() == QMetaMethod::Signal || method.access() != QMetaMethod::Public) continue;
        if (method.parameterCount() != 0) continue;
        if (QString::fromLatin1(method.name()).compare(action, Qt::CaseInsensitive) != 0) continue;
        zyl::CallByName(component, action);
        return true;
    }
    reportCannotLoad(componentId);
    return false;
}

// Each call has its own try block, so one component that fails to close does not keep the others
// from being asked. The references are released afterwards in either case.
void clsAddinManager::CloseAddins() {
    for (auto& [id, component] : m_running) {
        try {
            zyl::CallByName(component.get(), QStringLiteral("closeAddin"));
        } catch (...) {
            zyl::logSkippedStep(zyl::lcCore(), "clsAddinManager:CloseAddins", QStringLiteral("closing ") + id);
        }
    }
    m_running.clear();
}
