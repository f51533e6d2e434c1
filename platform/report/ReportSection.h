#pragma once
// One band of a report: the report header (once, at the top of the first page), the page
// header (at the top of every page, below the report header on the first), the detail (once
// per record), the page footer (at the bottom of every page) and the report footer (once,
// after the last record). Height in twips; a section grows when a control that CanGrow
// needs more room. An invisible section takes no room and prints nothing.

#include "ReportControl.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zyl {

class ReportSection {
public:
    enum class Type { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

    ReportSection(Type type, const QString& name);

    Type type() const { return m_type; }
    // "ReportHeader", "PageHeader", "Detail", "PageFooter", "ReportFooter".
    static QString typeName(Type type);
    // A type by its name, without regard to case; nothing for an unknown name.
    static std::optional<Type> typeFromName(const QString& name);

    const QString& Name() const { return m_name; }
    int Height() const { return m_height; }
    void setHeight(int twips) { m_height = twips < 0 ? 0 : twips; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool CanGrow() const { return m_canGrow; }
    void setCanGrow(bool grow) { m_canGrow = grow; }

    const std::vector<std::unique_ptr<ReportControl>>& controls() const { return m_controls; }
    int count() const { return int(m_controls.size()); }
    // The control of that name (compared without regard to case), nullptr when none.
    ReportControl* findControl(const QString& name) const;
    ReportControl& add(std::unique_ptr<ReportControl> control);

private:
    Type m_type;
    QString m_name;
    int m_height = 0;
    bool m_visible = true;
    bool m_canGrow = true;
    std::vector<std::unique_ptr<ReportControl>> m_controls;
};

}  // namespace zyl
