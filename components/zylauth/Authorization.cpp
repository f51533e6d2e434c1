/*
 * Answers authorization questions by turning loosely typed caller arguments into plain text facts
 * and putting them to a rule set held in m_rules. Questions go through rules(), which reads the
 * default file on first use unless Init has already tried one. A failed read leaves an empty rule
 * set, so every yes/no question is then refused and every list is empty. The list answers are
 * flattened to one text, bracketed or separated by ";".
 */
#include "Authorization.h"

#include "zylauth.h"

#include "Automation.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"

namespace zylauth {

namespace {

// A fact as the callers give it: Missing, Empty and Null are the empty text.
QString fact(const QVariant& value) {
    // An object counts as no value too, so it never reaches the text conversion.
    if (zyl::IsMissing(value) || zyl::IsNull(value) || zyl::IsObject(value)) return QString();
    return zyl::vbText(value);
}

}  // namespace

QString defaultRulesFile() {
    // The file name is appended directly, so the folder text has to end in a separator.
    return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml");
}

const AuthorizationRules& Authorization::rules() {
    if (!m_loaded) {
        // Set before the read, so a failed attempt is not repeated at each question; only Init
        // brings in rules afterwards.
        m_loaded = true;
        try {
            m_rules = AuthorizationRules::read(defaultRulesFile());
        } catch (const zyl::VbError&) {
            m_rules = AuthorizationRules();  // no rules: nothing is allowed
        }
    }
    return m_rules;
}

void Authorization::Init(const QString& strRulesFile, const QString& strOption, QString& strStatus) {
    Q_UNUSED(strOption);
    // Set even if the read fails, so a later question cannot fall back to the default file.
    m_loaded = true;
    try {
        m_rules = AuthorizationRules::read(strRulesFile);
        strStatus = QStringLiteral("OK");
    } catch (const zyl::VbError& error) {
        // Drops rules of an earlier successful Init, which would otherwise still answer after this
        // failure.
        m_rules = AuthorizationRules();
        strStatus = QStringLiteral("Unable to read the authorization rules. ") + error.description();
    }
}

// DraggedStatus stays "", so a rule with a DRAGGED_STATUS condition matches here only if its list
// holds an empty entry.
bool Authorization::IAuthorization_Authorize(const QVariant& userType, const QVariant& action,
                                             const QVariant& lookup, const QVariant& objectType,
                                             const QVariant& status, const QVariant& linkStatus,
                                             const QVariant& arg7, const QVariant& itemClass, const QVariant& arg9,
                                             const QVariant& spaceMode) {
    Q_UNUSED(lookup);
    Q_UNUSED(arg7);
    Q_UNUSED(arg9);
    AuthorizationFacts facts;
    facts.values[AuthorizationFacts::ObjectType] = fact(objectType);
    facts.values[AuthorizationFacts::Status] = fact(status);
    facts.values[AuthorizationFacts::LinkStatus] = fact(linkStatus);
    facts.values[AuthorizationFacts::ItemClass] = fact(itemClass);
    facts.values[AuthorizationFacts::SpaceMode] = fact(spaceMode);
    return rules().allows(fact(userType), fact(action), facts);
}

// Link status, item class, space mode and dragged status stay "", and conditions on them are
// tested against that empty text.
bool Authorization::IAuthorization_IAuthorizeByObject(const QVariant& userType, const QVariant& action,
                                                      const QVariant& targetType, const QVariant& lookup,
                                                      const QVariant& targetStatus) {
    Q_UNUSED(lookup);
    AuthorizationFacts facts;
    facts.values[AuthorizationFacts::ObjectType] = fact(targetType);
    facts.values[AuthorizationFacts::Status] = fact(targetStatus);
    return rules().allows(fact(userType), fact(action), facts);
}

bool Authorization::IAuthorization_IAuthorizeByPairOfObjects(const QVariant& userType, const QVariant& action,
                                                             const QVariant& targetType,
                                                             const QVariant& targetStatus,
                                                             const QVariant& draggedStatus, const QVariant& lookup) {
    Q_UNUSED(lookup);
    AuthorizationFacts facts;
    facts.values[AuthorizationFacts::ObjectType] = fact(targetType);
    facts.values[AuthorizationFacts::Status] = fact(targetStatus);
    facts.values[AuthorizationFacts::DraggedStatus] = fact(draggedStatus);
    return rules().allows(fact(userType), fact(action), facts);
}

// Asks the BY_VALUE rules alone; no user type takes part, and ALLOW or DENY rules have no say.
bool Authorization::IAuthorization_IAuthorizeByObjType(const QVariant& action, const QVariant& value) {
    return rules().allowsValue(fact(action), fact(value));
}

QString Authorization::IAuthorization_getActionsNoneProject(const QVariant& objectType) {
    QString text;
    // Brackets delimit the names, as in "[ID_Create_Drp][ID_Project]"; reading refuses a command
    // that holds a bracket itself.
    for (const QString& command : rules().noneProjectCommands(fact(objectType))) {
        text += QLatin1Char('[') + command + QLatin1Char(']');
    }
    return text;
}

QString Authorization::IAuthorization_getRemoveActionByUser(const QVariant& userType) {
    return rules().removeActions(fact(userType)).join(QLatin1Char(';'));
}

// The empty text stands both for a missing list and for a list without entries.
QString Authorization::IAuthorization_getValidCommands(const QVariant& userType) {
    return rules().validCommands(fact(userType)).join(QLatin1Char(';'));
}

}  // namespace zylauth

void registerZylAuthComponent() {
    // Each call of the factory makes a component with its own rules and its own m_loaded.
    zyl::registerComponent(QStringLiteral("zylauth.Authorization"),
                           [] { return std::make_shared<zylauth::Authorization>(); });
}
