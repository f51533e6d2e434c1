/*
 * Reads an authorization file into three ordered lists and answers questions by searching them.
 * Reading is strict about the elements it knows and skips those it does not, and the finished
 * object is returned only when the whole file passed. User type questions look at the type's own
 * element first and at the "*" element second; ALLOW and DENY rules are tried one by one in file
 * order, so moving a rule can change an answer. User types compare without regard to case, while
 * actions, object types and values must match exactly.
 */
#include "AuthorizationRules.h"

#include "VbError.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFileInfo>

namespace zylauth {

namespace {

// Indexed by AuthorizationFacts::Fact, so the names must stay in the order of that enum; a swap
// would test a condition against the wrong fact.
const std::array<const char*, AuthorizationFacts::Count> kFactAttributes = {
    "OBJECT_TYPE", "STATUS", "LINK_STATUS", "ITEM_CLASS", "SPACE_MODE", "DRAGGED_STATUS"};

[[noreturn]] void refuse(const QString& path, const QString& why) {
    zyl::vbRaise(zyl::err::InvalidProcedureCall,
                 QStringLiteral("%1 is no authorization rules file: %2").arg(QDir::toNativeSeparators(path), why));
}

// A ";"-list of a condition: every entry as written, the empty one included ("" accepts
// the empty value).
QStringList conditionList(const QString& text) {
    // The split keeps empty parts: "UNDEFINED;" gives "UNDEFINED" and "", and an empty text gives
    // one empty entry.
    QStringList entries = text.split(QLatin1Char(';'));
    for (QString& entry : entries) entry = entry.trimmed();
    return entries;
}

// A ";"-list of names: blanks around entries and empty entries dropped.
QStringList nameList(const QString& text) {
    QStringList entries;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty()) entries << entry;
    }
    return entries;
}

}  // namespace

bool AuthorizationRule::matches(const QString& askedAction, const AuthorizationFacts& facts) const {
    // Exact comparison: a rule for "CHECK_OUT" does not match the question "check_out".
    if (action != QLatin1String("*") && action != askedAction) return false;
    for (int fact = 0; fact < AuthorizationFacts::Count; ++fact) {
        // All conditions present must hold; a rule without conditions matches on its action alone,
        // which makes it a catch-all for the rules after it.
        if (accepted[fact] && !accepted[fact]->contains(facts.values[fact])) return false;
    }
    return true;
}

AuthorizationRules AuthorizationRules::read(const QString& path) {
    // Tested first so that a missing file raises its own error number; a folder of that name
    // counts as missing too.
    if (!QFileInfo(path).isFile()) {
        zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("File not found: ") + QDir::toNativeSeparators(path));
    }
    zyl::XmlDocument document;
    if (!document.loadShared(path)) refuse(path, document.parseError());
    const zyl::XmlNode root = document.documentElement();
    if (root.isNull() || root.nodeName() != QLatin1String("PDM_AUTHORIZATION")) {
        refuse(path, QStringLiteral("its root element is not PDM_AUTHORIZATION"));
    }
    AuthorizationRules rules;
    for (const zyl::XmlNode& section : root.elementChildren()) {
        const QString name = section.nodeName();
        if (name == QLatin1String("USER_TYPE")) {
            UserTypeRules userType;
            userType.id = section.getAttribute(QStringLiteral("ID"));
            if (userType.id.isEmpty()) refuse(path, QStringLiteral("a USER_TYPE has no ID"));
            // ownRules never finds "*", so a second "*" element needs the test through anyRules.
            // "A" and "a" count as the same user type, since only the first could ever be found.
            if (rules.ownRules(userType.id) || (userType.id == QLatin1String("*") && rules.anyRules())) {
                refuse(path, QStringLiteral("the user type %1 is given twice").arg(userType.id));
            }
            for (const zyl::XmlNode& element : section.elementChildren()) {
                const QString kind = element.nodeName();
                if (kind == QLatin1String("VALID_COMMANDS")) {
                    // A repeated VALID_COMMANDS in one USER_TYPE replaces the earlier list. An
                    // element without names still sets the list, which then hides the one of "*".
                    userType.validCommands = nameList(element.text());
                } else if (kind == QLatin1String("REMOVE_ACTIONS")) {
                    userType.removeActions = nameList(element.text());
                } else if (kind == QLatin1String("ALLOW") || kind == QLatin1String("DENY")) {
                    AuthorizationRule rule;
                    rule.allow = kind == QLatin1String("ALLOW");
                    rule.action = element.getAttribute(QStringLiteral("ACTION"));
                    if (rule.action.isEmpty()) {
                        refuse(path, QStringLiteral("a rule of the user type %1 has no ACTION").arg(userType.id));
                    }
                    for (int fact = 0; fact < AuthorizationFacts::Count; ++fact) {
                        // The attribute node tells an absent attribute from an empty one: without
                        // STATUS the rule ignores the status, with STATUS="" it accepts only the
                        // empty status.
                        const zyl::XmlNode attribute =
                            element.getAttributeNode(QString::fromLatin1(kFactAttributes[fact]));
                        if (!attribute.isNull()) rule.accepted[fact] = conditionList(attribute.nodeValue());
                    }
                    userType.rules << rule;
                }
            }
            rules.m_userTypes << userType;
        } else if (name == QLatin1String("NONE_PROJECT")) {
            NoneProjectRule rule;
            rule.objectTypes = nameList(section.getAttribute(QStringLiteral("OBJECT_TYPE")));
            // A text of blanks and ";" alone is refused as well, because nameList drops all its
            // entries.
            if (rule.objectTypes.isEmpty()) refuse(path, QStringLiteral("a NONE_PROJECT has no OBJECT_TYPE"));
            rule.commands = nameList(section.getAttribute(QStringLiteral("COMMANDS")));
            for (const QString& command : std::as_const(rule.commands)) {
                // The names are later handed out as "[name][name]", where a bracket inside a name
                // would blur where it ends.
                if (command.contains(QLatin1Char('[')) || command.contains(QLatin1Char(']'))) {
                    refuse(path, QStringLiteral("the command \"%1\" holds a bracket").arg(command));
                }
            }
            rules.m_noneProject << rule;
        } else if (name == QLatin1String("BY_VALUE")) {
            ValueRule rule;
            rule.action = section.getAttribute(QStringLiteral("ACTION"));
            if (rule.action.isEmpty()) refuse(path, QStringLiteral("a BY_VALUE has no ACTION"));
            rule.values = conditionList(section.getAttribute(QStringLiteral("VALUES")));
            rules.m_values << rule;
        }
    }
    return rules;
}

const UserTypeRules* AuthorizationRules::ownRules(const QString& userType) const {
    // A caller asking as "*" has no own element; without this line the "*" rules would be searched
    // twice.
    if (userType == QLatin1String("*")) return nullptr;
    for (const UserTypeRules& rules : m_userTypes) {
        // The pointer leads into m_userTypes and holds only as long as that list is unchanged.
        if (rules.id.compare(userType, Qt::CaseInsensitive) == 0) return &rules;
    }
    return nullptr;
}

const UserTypeRules* AuthorizationRules::anyRules() const {
    for (const UserTypeRules& rules : m_userTypes) {
        if (rules.id == QLatin1String("*")) return &rules;
    }
    return nullptr;
}

bool AuthorizationRules::allows(const QString& userType, const QString& action,
                                const AuthorizationFacts& facts) const {
    // Needed because a rule with ACTION="*" would also match an empty action.
    if (action.isEmpty()) return false;
    for (const UserTypeRules* rules : {ownRules(userType), anyRules()}) {
        if (!rules) continue;
        for (const AuthorizationRule& rule : rules->rules) {
            // A matching DENY ends the search just as an ALLOW does, so the "*" element cannot
            // give back what the own element denies.
            if (rule.matches(action, facts)) return rule.allow;
        }
    }
    return false;
}

QStringList AuthorizationRules::validCommands(const QString& userType) const {
    for (const UserTypeRules* rules : {ownRules(userType), anyRules()}) {
        // The first list that is set wins whole, even when empty; the lists of the two elements
        // are not merged.
        if (rules && rules->validCommands) return *rules->validCommands;
    }
    return {};
}

QStringList AuthorizationRules::removeActions(const QString& userType) const {
    for (const UserTypeRules* rules : {ownRules(userType), anyRules()}) {
        if (rules && rules->removeActions) return *rules->removeActions;
    }
    return {};
}

QStringList AuthorizationRules::noneProjectCommands(const QString& objectType) const {
    QStringList commands;
    for (const NoneProjectRule& rule : m_noneProject) {
        // Rules add up here instead of the first one deciding: the "*" rules contribute to every
        // object type.
        if (!rule.objectTypes.contains(objectType) && !rule.objectTypes.contains(QStringLiteral("*"))) continue;
        for (const QString& command : rule.commands) {
            // Keeps the first place of a repeated command: "ID_Create_Drp;ID_Send2TP" followed by
            // "ID_Send2TP;ID_Project" gives three commands.
            if (!commands.contains(command)) commands << command;
        }
    }
    return commands;
}

bool AuthorizationRules::allowsValue(const QString& action, const QString& value) const {
    for (const ValueRule& rule : m_values) {
        // Several BY_VALUE elements for one action add up. An empty action finds nothing, since
        // reading refuses a rule without one.
        if (rule.action == action && rule.values.contains(value)) return true;
    }
    return false;
}

}  // namespace zylauth
