/*
 * Translates section types to and from their names and keeps the controls that belong to one band
 * of a report.
 */
#include "ReportSection.h"

namespace zyl {

ReportSection::ReportSection(Type type, const QString& name) : m_type(type), m_name(name) {}

QString ReportSection::typeName(Type type) {
    switch (type) {
    case Type::ReportHeader: return QStringLiteral("ReportHeader");
    case Type::PageHeader: return QStringLiteral("PageHeader");
    case Type::Detail: return QStringLiteral("Detail");
    case Type::PageFooter: return QStringLiteral("PageFooter");
    case Type::ReportFooter: return QStringLiteral("ReportFooter");
    }
    return QString();
}

std::optional<ReportSection::Type> ReportSection::typeFromName(const QString& name) {
    // Names are compared with what typeName() returns, so a new type needs both a case there and
    // an entry in this list.
    for (Type type : {Type::ReportHeader, Type::PageHeader, Type::Detail, Type::PageFooter, Type::ReportFooter})
        if (name.compare(typeName(type), Qt::CaseInsensitive) == 0) return type;
    return std::nullopt;
}

ReportControl* ReportSection::findControl(const QString& name) const {
    // add() does not check names, so among controls with equal names the first one added is found.
    for (const auto& control : m_controls)
        if (control->Name().compare(name, Qt::CaseInsensitive) == 0) return control.get();
    return nullptr;
}

ReportControl& ReportSection::add(std::unique_ptr<ReportControl> control) {
    m_controls.push_back(std::move(control));
    // The parameter is null after the move, so the reference comes from the vector; it survives
    // later growth because the controls live on the heap.
    return *m_controls.back();
}

}  // namespace zyl
