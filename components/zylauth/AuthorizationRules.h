#pragma once
// The rules of "pdmauth.xml" (docs/FORMATS.md, "Authorization rules") as read, and the
// answers they give.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace zylauth {

// The facts of one question: what is asked about, each "" when the caller gave nothing.
struct AuthorizationFacts {
    enum Fact { ObjectType, Status, LinkStatus, ItemClass, SpaceMode, DraggedStatus, Count };
    std::array<QString, Count> values;
};

struct AuthorizationRule {
    bool allow = false;
    QString action;  // "*": every action
    // Per fact: the accepted values, or nothing when the rule does not look at the fact.
    std::array<std::optional<QStringList>, AuthorizationFacts::Count> accepted;

    bool matches(const QString& askedAction, const AuthorizationFacts& facts) const;
};

struct UserTypeRules {
    QString id;  // "*": every user type
    std::optional<QStringList> validCommands;
    std::optional<QStringList> removeActions;
    QVector<AuthorizationRule> rules;
};

struct NoneProjectRule {
    QStringList objectTypes;  // "*": every object type
    QStringList commands;
};

struct ValueRule {
    QString action;
    QStringList values;
};

class AuthorizationRules {
public:
    // Reads a rules file; 53 when it does not exist, 5 naming the fault when it is no
    // rules file.
    static AuthorizationRules read(const QString& path);

    // The first rule of the user type's own element, then of the "*" element, that
    // matches decides; none matching: not allowed.
    bool allows(const QString& userType, const QString& action, const AuthorizationFacts& facts) const;
    QStringList validCommands(const QString& userType) const;
    QStringList removeActions(const QString& userType) const;
    QStringList noneProjectCommands(const QString& objectType) const;
    bool allowsValue(const QString& action, const QString& value) const;

private:
    const UserTypeRules* ownRules(const QString& userType) const;
    const UserTypeRules* anyRules() const;

    QVector<UserTypeRules> m_userTypes;
    QVector<NoneProjectRule> m_noneProject;
    QVector<ValueRule> m_values;
};

}  // namespace zylauth
