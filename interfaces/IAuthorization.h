#pragma once
// The authorization component "zylauth.Authorization": answers whether a user type may
// run an action on an object, from the rules file "pdmauth.xml" of the download folder
// (format in docs/FORMATS.md, section "Authorization rules").
//
// These answers only shape the user interface (which tools are offered); the server
// checks every request itself.
//
// The rules are read by Init; a component asked before any Init reads "pdmauth.xml" of
// the per-user download folder on its first question. Without readable rules every
// question is answered "not allowed" and every list is empty (fail closed), except
// getValidCommands, whose empty answer means "no restriction by list" (the rules still
// decide every tool that a state table guards).
//
// The members are also Q_INVOKABLE on the implementing class, so callers may reach them
// by name with any of the argument counts they use; arguments a caller leaves out are
// Missing and count as the empty text.

#include <QString>
#include <QVariant>
#include <QtPlugin>

class IAuthorization {
public:
    virtual ~IAuthorization() = default;

    // Reads the rules file. `strStatus` becomes "OK" when the component is ready, else a
    // text for the user saying why not (the rules are then empty). `strOption` is
    // accepted and not used (callers pass the empty text).
    virtual void Init(const QString& strRulesFile, const QString& strOption, QString& strStatus) = 0;

    // Whether the user type may run the action. The arguments in the order the callers
    // use (each may be Missing from the 3rd on):
    //   1 user type, 2 action, 3 a lookup text (not read), 4 object type, 5 status,
    //   6 link or parent status, 7 not read, 8 item class, 9 not read, 10 workspace mode.
    virtual bool IAuthorization_Authorize(const QVariant& userType, const QVariant& action, const QVariant& lookup,
                                          const QVariant& objectType, const QVariant& status,
                                          const QVariant& linkStatus, const QVariant& arg7,
                                          const QVariant& itemClass, const QVariant& arg9,
                                          const QVariant& spaceMode) = 0;

    // Whether the user type may run the action on an object of a type and status.
    virtual bool IAuthorization_IAuthorizeByObject(const QVariant& userType, const QVariant& action,
                                                   const QVariant& targetType, const QVariant& lookup,
                                                   const QVariant& targetStatus) = 0;

    // Whether the user type may run the action with a dragged object of a status on a
    // target object of a type and status.
    virtual bool IAuthorization_IAuthorizeByPairOfObjects(const QVariant& userType, const QVariant& action,
                                                          const QVariant& targetType, const QVariant& targetStatus,
                                                          const QVariant& draggedStatus, const QVariant& lookup) = 0;

    // Whether the action may run for a value (such as the value of an object's field that
    // decides whether it may be sent to another system); no user type is involved.
    virtual bool IAuthorization_IAuthorizeByObjType(const QVariant& action, const QVariant& value) = 0;

    // The commands refused while no project is current for an object type, each between
    // "[" and "]", one after the other ("[ID_A][ID_B]").
    virtual QString IAuthorization_getActionsNoneProject(const QVariant& objectType) = 0;

    // The actions withheld from a user type, as a ";"-list (the form the command-bar
    // component takes as the actions to remove).
    virtual QString IAuthorization_getRemoveActionByUser(const QVariant& userType) = 0;

    // The "VALID_COMMANDS" of a user type, as a ";"-list (the form the command-bar
    // component takes as its valid commands); "" when the rules give none.
    virtual QString IAuthorization_getValidCommands(const QVariant& userType) = 0;
};

#define IAuthorization_iid "org.zyl.zylauth.IAuthorization/1.0"
Q_DECLARE_INTERFACE(IAuthorization, IAuthorization_iid)
