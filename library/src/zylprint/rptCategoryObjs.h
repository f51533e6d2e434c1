#pragma once
// The category objects report: one record per row of the category's recordset, its fields
// 0 to 3 (by position) under the headings object identifier, description, revision and type.
// The recordset is given in a Variant as the server's rowset: its text, an XmlDocument or an
// XmlNode (the report reads a copy; the caller's value is not changed).
//
// When it starts, the report lays the object list out against its print width W (the width
// inside the margins, in the orientation set): the logo ends at the right edge; the category
// and objects captions and the two lines span W; the type column ends at W, the revision
// column stands 50 twips left of it, and the description column stretches from its designed
// left edge to 50 twips before the revision column; the identifier column keeps its place.
// A recordset with fewer than four fields raises 3265 there.

#include "Report.h"

#include <QVariant>

namespace zylprint {

class rptCategoryObjs : public zyl::Report {
    Q_OBJECT
public:
    explicit rptCategoryObjs(QObject* parent = nullptr);
    // Binds the recordset; 13 when the value holds no rowset.
    void setRecordset(const QVariant& rowset);

protected:
    void ReportStart() override;
};

}  // namespace zylprint
