/*
 * Declares a component that keeps one rule set and answers each question from it. Init chooses the
 * file and may be called again to replace the rules; without it, the first question loads the
 * default file. The questions themselves report no read error, so only the status text of Init
 * tells a refusal by rule from a file that could not be read.
 */
#pragma once
// The authorization component "zylauth.Authorization" (interfaces/IAuthorization.h) over
// the rules of "pdmauth.xml" (docs/FORMATS.md, "Authorization rules").

#include "AuthorizationRules.h"
#include "IAuthorization.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zylauth {

// The rules file a component reads when it was given none: "pdmauth.xml" in the
// per-user download folder.
QString defaultRulesFile();

class Authorization : public QObject, public IAuthorization {
    Q_OBJECT
    Q_INTERFACES(IAuthorization)
public:
    Authorization() = default;

    // strStatus is output only: "OK", or a sentence with the reason. A zyl::VbError from reading
    // ends up in that text and is not passed on.
    Q_INVOKABLE void Init(const QString& strRulesFile, const QString& strOption, QString& strStatus) override;
    Q_INVOKABLE bool IAuthorization_Authorize(const QVariant& userType, const QVariant& action, const QVariant& lookup,
                                              const QVariant& objectType, const QVariant& status,
                                              const QVariant& linkStatus, const QVariant& arg7,
                                              const QVariant& itemClass, const QVariant& arg9,
                                              const QVariant& spaceMode) override;
    Q_INVOKABLE bool IAuthorization_IAuthorizeByObject(const QVariant& userType, const QVariant& action,
                                                       const QVariant& targetType, const QVariant& lookup,
                                                       const QVariant& targetStatus) override;
    Q_INVOKABLE bool IAuthorization_IAuthorizeByPairOfObjects(const QVariant& userType, const QVariant& action,
                                                              const QVariant& targetType,
                                                              const QVariant& targetStatus,
                                                              const QVariant& draggedStatus,
                                                              const QVariant& lookup) override;
    Q_INVOKABLE bool IAuthorization_IAuthorizeByObjType(const QVariant& action, const QVariant& value) override;
    Q_INVOKABLE QString IAuthorization_getActionsNoneProject(const QVariant& objectType) override;
    Q_INVOKABLE QString IAuthorization_getRemoveActionByUser(const QVariant& userType) override;
    Q_INVOKABLE QString IAuthorization_getValidCommands(const QVariant& userType) override;

private:
    // Not const, because the first call may load the file. The reference shows the member itself,
    // so a later Init changes what it refers to.
    const AuthorizationRules& rules();

    // Empty until a read succeeds, and an empty set allows nothing.
    AuthorizationRules m_rules;
    bool m_loaded = false;  // a file was read or tried (the default file is then not read)
};

}  // namespace zylauth
