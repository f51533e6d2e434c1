#include "FakeAttributesDialog.h"

#include "Automation.h"
#include "Variant.h"

namespace simplelinkstest {

namespace {
FakeAttributesDialog* g_fakeAttributesDialog = nullptr;
}

FakeAttributesDialog::FakeAttributesDialog() {
    g_fakeAttributesDialog = this;
    // The wrapper holds a reference of its own: it must not delete the test's object.
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] {
        return std::shared_ptr<QObject>(g_fakeAttributesDialog, [](QObject*) {});
    });
}

FakeAttributesDialog::~FakeAttributesDialog() {
    zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes"));
    g_fakeAttributesDialog = nullptr;
}

bool FakeAttributesDialog::ShowByObject(const QVariant& a1, const QVariant& a2, const QVariant& a3,
                                        const QVariant& a4, const QVariant& a5, const QVariant& a6,
                                        const QVariant& a7, const QVariant& a8, const QVariant& a9,
                                        const QVariant& a10, const QVariant& a11, const QVariant& a12,
                                        const QVariant& a13) {
    QVariantList args{a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13};
    // Arguments a caller did not pass arrive as the interface's defaults (invalid); drop the
    // trailing ones so a call with five arguments records five. An argument given as Missing
    // is kept.
    while (!args.isEmpty() && !args.last().isValid()) args.removeLast();
    calls.append({QStringLiteral("ShowByObject"), args});
    return answer;
}

bool FakeAttributesDialog::ShowByData(const QVariant& a1, const QVariant& a2, const QVariant& a3,
                                      const QVariant& a4, const QVariant& a5, const QVariant& a6,
                                      const QVariant& a7, const QVariant& a8) {
    calls.append({QStringLiteral("ShowByData"), {a1, a2, a3, a4, a5, a6, a7, a8}});
    m_gridData = plannedGridData;
    return answer;
}

zyl::Collection FakeAttributesDialog::MethodBuffer() const {
    zyl::Collection buffer;
    buffer.Add(stepsMethod, QStringLiteral("STEPS_METHOD"));
    return buffer;
}

}  // namespace simplelinkstest
