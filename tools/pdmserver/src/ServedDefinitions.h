#pragma once
// The rules the server takes from the definition files it serves the client, so that the
// client and the server judge a change alike: which fields of a released object stay
// editable ("ui_def.xml", the attribute property "UI_RELEASED_EDIT") and which values an
// attribute may take given another ("dependencies.xml"). Read from the download store of
// the data set and kept until one of the files changes (a new data set).

#include "Database.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace pdm {

class Schema;

class ServedDefinitions {
public:
    // One case of a dependency: when the attribute `when` holds `value`, the dependent
    // attribute must hold one of `allowed`.
    struct Case {
        QString value;
        QStringList allowed;
    };
    // "TYPE.FIELD" names, the type in its stored (canonical) name.
    struct Dependency {
        QString attribute;  // the dependent attribute ("MATERIAL.MASS_GRAVITY_UNIT")
        QString when;       // the attribute it depends on ("MATERIAL.UNIT")
        QList<Case> cases;
    };

    // The definitions of the data set loaded in this database (empty ones when it serves
    // no such files).
    static std::shared_ptr<const ServedDefinitions> current(Database& db, const Schema& schema);

    // Whether the field ("TYPE.FIELD", canonical type) may change on a released object.
    bool editableWhenReleased(const QString& field) const { return m_releasedEditable.contains(field); }
    const QList<Dependency>& dependencies() const { return m_dependencies; }

    // Reads the two files' texts (either may be empty); a text that is not XML adds nothing.
    static std::shared_ptr<const ServedDefinitions> parse(const QByteArray& uiDef, const QByteArray& dependencies,
                                                          const Schema& schema);

private:
    QSet<QString> m_releasedEditable;
    QList<Dependency> m_dependencies;
};

}  // namespace pdm
