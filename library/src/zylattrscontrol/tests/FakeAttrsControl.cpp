/*
 * Runs the logic action's requests for real while leaving a trail that a test can read. A request
 * is recorded and then forwarded to a real wrapper, so the reply is the server's own. Buffer,
 * parameters and last response are plain stores, whereas attribute writes go through the grid
 * class.
 */
#include "FakeAttrsControl.h"

#include "Dispatch.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsSharedRes.h"
#include "clsUIDefultsWrapper.h"

#include <QRegularExpression>

namespace attrstest {

RecordingAttrsComm::RecordingAttrsComm() : m_comm(std::make_unique<clsCommWrapper2>()) {}
// Defined here, where clsCommWrapper2 is a complete type; the header just forward-declares it, and
// unique_ptr needs the full type to delete it.
RecordingAttrsComm::~RecordingAttrsComm() = default;

QString RecordingAttrsComm::SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                        const QVariant& strServerName) {
    // Recorded before the send, so a request that fails is still in the list.
    requests << strRequest;
    return m_comm->SendRequest(strRequest, strResultCode, arrMessages, strServerName);
}

QObject* RecordingAttrsComm::Response() const { return zyl::toObject(zyl::GetProperty(m_comm.get(), QStringLiteral("Response"))); }

QStringList RecordingAttrsComm::methods() const {
    static const QRegularExpression name(QStringLiteral("<Method>\\s*<Name>([^<]*)</Name>"));
    QStringList out;
    for (const QString& request : requests) {
        // One request text can contribute several names. A Name counts when it directly follows
        // the opening Method tag, with nothing but whitespace between them.
        auto it = name.globalMatch(request);
        while (it.hasNext()) out << it.next().captured(1);
    }
    return out;
}

FakeAttrsControl::FakeAttrsControl()
    : m_comm(std::make_unique<RecordingAttrsComm>()), m_resource(std::make_unique<clsSharedRes>()) {
    supportGrouping = true;
}

FakeAttrsControl::~FakeAttrsControl() = default;

void FakeAttrsControl::setarrGridData(const QVariant& value) {
    gridData = value;
    // To set a new baseline, a test first resets origGridData to an invalid QVariant.
    if (!origGridData.isValid()) origGridData = value;
}

QObject* FakeAttrsControl::Comm() { return withoutComm ? nullptr : m_comm.get(); }
QObject* FakeAttrsControl::Resource() { return m_resource.get(); }

void FakeAttrsControl::AddToBuffer(const QString& strKey, const QVariant& varValue) {
    // Removing the old entry first makes a repeated key replace its value.
    if (buffer.Exists(strKey)) buffer.Remove(strKey);
    buffer.Add(varValue, strKey);
}

QVariant FakeAttrsControl::GetParamValue(const QString& strKey) {
    return params.Exists(strKey) ? params.item(strKey) : QVariant();
}

void FakeAttrsControl::SetAttributeProperty(const QString& strName, const QString& strProperty, const QString& strValue,
                                            bool blnFromSystem) {
    attributesGrid.formatDisplayValues(grid, strName, strProperty, strValue, blnFromSystem);
}

void FakeAttrsControl::setValuesFromArray(const QString& strObjectType, const QString& strTemplate) {
    ++setValuesCalls;
    clsUIDefultsWrapper defaults;
    const QVariant rows = defaults.GetObjectDefaultValues(strObjectType, strTemplate);
    if (!zyl::IsArray(rows)) return;
    const zyl::VbArray table = zyl::toArray(rows);
    // ubound is the last index and not a count, hence the inclusive comparison.
    for (int i = 0; i <= table.ubound(1); ++i)
        SetAttributeProperty(zyl::vbText(table.at(i, 0)), QStringLiteral("VALUE"), zyl::vbText(table.at(i, 1)), true);
}

QString FakeAttrsControl::GetAttributeProperty(const QString& strName, const QString& strProperty) {
    const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    const int col = grid.ColIndex(strProperty);
    // An unknown column gives the same empty text as an unknown attribute, so a caller cannot tell
    // the two apart.
    if (nameCol < 0 || col < 0) return QString();
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, nameCol) == strName) return grid.TextMatrix(r, col);
    return QString();
}

QObject* FakeAttrsControl::lastResponse() const { return zyl::toObject(lastActionResponse); }

QVariant FakeAttrsControl::bufferValue(const QString& key) const {
    return buffer.Exists(key) ? buffer.item(key) : QVariant();
}

}  // namespace attrstest
