#pragma once
// clsAddinManager: the add-ins of the add-ins folder ("ADDINS_DIR", every "*.xml"), all their
// commands, the component and default template of a workspace type, which add-in commands
// are enabled, and the stand-alone add-in components started by commands.
//
// The main window holds the current manager and receives MenuItemChanged: action 0 a new
// command to show, 1 enable it, 2 disable it.
//
// Stand-alone add-ins run components named by files, so two limits hold: addReferenceAddin
// creates only identifiers declared as add-in components (declareAddinComponent: the program
// declares what its add-in plugins list), and callAction calls only a member that the
// component's own class declares (never one inherited from Qt's classes, such as deleteLater).
// Anything else is reported as a component that cannot be loaded.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "Collection.h"

#include <memory>
#include <utility>
#include <vector>

class clsAddin;
class clsAddinMenuItem;
class clsAddinMenuItems;

class clsAddinManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* MenuItems READ MenuItems WRITE setMenuItems)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QVariant AddinXmlFiles READ AddinXmlFiles)
public:
    explicit clsAddinManager(QObject* parent = nullptr);
    ~clsAddinManager() override;

    QObject* MenuItems() const;
    // Set: another command list (a clsAddinMenuItems; anything else raises 13).
    void setMenuItems(QObject* items);
    clsAddinMenuItems* menuItems() const;
    // The template file name for new workspaces of the type.
    Q_INVOKABLE QString DefaultTemplate(const QString& WorkspaceType);
    // "COMPONENT_ID" of the first add-in whose CLASS equals the type exactly; "" when none.
    Q_INVOKABLE QString ComponentID(const QString& WorkspaceType);
    // Adds the add-in (a new one when none is given) under sKey when not empty; returns it.
    Q_INVOKABLE clsAddin* Add(clsAddin* objNewMember = nullptr, const QString& sKey = QString());
    Q_INVOKABLE clsAddin* Item(const QVariant& vntIndexKey) const;
    int Count() const { return m_addins.Count(); }
    Q_INVOKABLE void Remove(const QVariant& vntIndexKey);
    // Loads every description file, announces every command (action 0) and refreshes them.
    // A file whose CLASS is already listed is skipped with its commands (and logged): the
    // original ended the whole load there, so one stray copy of a file took every add-in
    // command after it away.
    Q_INVOKABLE void Load();
    // The full paths of the description files (a list, empty when there is none).
    QVariant AddinXmlFiles() const;
    // Disables every command (bConnected False), or enables and disables them for the
    // connected state and the active workspace.
    Q_INVOKABLE void RefreshCommands(bool bConnected);

    // The stand-alone component of the add-in listed under key (made on first use, reused
    // while its window is open); nothing when there is none, when it cannot be made or when
    // its window was only brought to the front.
    QObject* addReferenceAddin(const QString& key);
    // Calls closeAddin on every running stand-alone component and forgets them.
    void CloseAddins();

    // Calls the command's ACTION, a member that the component's own class declares, without
    // arguments; any other name is reported ("MSG_CANNOT_LOAD_ADDIN" + the identifier) and
    // not called. False when it was not called.
    static bool callAction(QObject* component, const QString& componentId, const QString& action);

    // The identifiers that may be made as stand-alone add-in components.
    static void declareAddinComponent(const QString& progId);
    static void forgetAddinComponents();
    static bool isAddinComponent(const QString& progId);

signals:
    void MenuItemChanged(int Action, clsAddinMenuItem* MenuItem);

private:
    static void reportCannotLoad(const QString& componentId);
    QString addinTemplate(const QString& type) const;

    zyl::Collection m_addins;  // vbObject(clsAddin*), keyed by CLASS
    QPointer<clsAddinMenuItems> m_menuItems;  // made here (a child) or set by a caller
    std::vector<std::pair<QString, std::shared_ptr<QObject>>> m_running;
};
