/*
 * Stands in for the file component and the tool kit, turning each call into one line of text that
 * tests compare. Unlike fakes made anew for each creation, the test owns the single object here
 * and the registered factory hands out that same object through a file-level pointer. The
 * constructor sets the pointer and registers, and the destructor undoes both, so the records and
 * planned answers are ordinary members. Only one object of each class may live at a time, since a
 * second would take over the pointer and the identifier.
 */
#include "FakeFileComponents.h"

#include "Automation.h"
#include "Variant.h"

namespace simplelinkstest {

namespace {

FakeFileComponent* g_fakeFileComponent = nullptr;
FakeToolKit* g_fakeToolKit = nullptr;

// Elements are joined with ";" because "|" separates the parts of a record; a list of "K1" and
// "K2" gives "K1;K2".
QString fakeFilesList(const QVariant& list) {
    return zyl::IsArray(list) ? zyl::toArray(list).toStringList().join(QLatin1Char(';')) : QStringLiteral("<no list>");
}

}  // namespace

FakeFileComponent::FakeFileComponent() {
    g_fakeFileComponent = this;
    // The empty deleter keeps the creator's shared pointer from deleting an object the test owns,
    // often on its stack. Creators must let go of it before the test's object ends.
    zyl::registerComponent(QStringLiteral("zylfile2.iclsfile"),
                           [] { return std::shared_ptr<QObject>(g_fakeFileComponent, [](QObject*) {}); });
}

FakeFileComponent::~FakeFileComponent() {
    // Unregistered before the pointer is cleared, so the factory can't hand out a null object.
    zyl::unregisterComponent(QStringLiteral("zylfile2.iclsfile"));
    g_fakeFileComponent = nullptr;
}

// Expects keys, values, third and type in that order. Edit with key "K", value "V", a missing
// third and type "T" is recorded as "Edit|K|V|missing|T"; arguments from the fifth on are appended
// as text.
void FakeFileComponent::record(const QString& member, const QVariantList& args) {
    QStringList parts{member, fakeFilesList(args.value(0)), fakeFilesList(args.value(1)),
                      zyl::IsMissing(args.value(2)) ? QStringLiteral("missing") : QStringLiteral("given"),
                      zyl::vbText(args.value(3))};
    for (int i = 4; i < args.size(); ++i) parts << zyl::vbText(args.at(i));
    calls << parts.join(QLatin1Char('|'));
}

bool FakeFileComponent::Edit(const QVariant& keys, const QVariant& values, const QVariant& third, const QVariant& type) {
    record(QStringLiteral("Edit"), {keys, values, third, type});
    return editAnswer;
}

bool FakeFileComponent::CompleteEdit(const QVariant& keys, const QVariant& values, const QVariant& third,
                                     const QVariant& type) {
    record(QStringLiteral("CompleteEdit"), {keys, values, third, type});
    return completeAnswer;
}

// Only this one attribute is known; other names give an empty text.
QString FakeFileComponent::GetAttributeValue(const QString& name) const {
    return name == QLatin1String("FILE.FILE_ID") ? fileId : QString();
}

void FakeFileComponent::ViewInBrowser(const QVariant& keys, const QVariant& values, const QVariant& third,
                                      const QVariant& type) {
    record(QStringLiteral("ViewInBrowser"), {keys, values, third, type});
}

QVariant FakeFileComponent::ViewWithRedline(const QVariant& keys, const QVariant& values, const QVariant& third,
                                            const QVariant& type, const QVariant& doc, const QVariant& app) {
    record(QStringLiteral("ViewWithRedline"), {keys, values, third, type, doc, app});
    // Raised after the call is recorded and before it returns, so a directly connected listener
    // runs while the caller is still inside the operation. Set progAction, fileId and progPath
    // beforehand.
    emit ProgEvent(progAction, fileId, QStringLiteral("file"), progPath);
    return true;
}

QVariant FakeFileComponent::RedlineInBrowser(const QVariant& keys, const QVariant& values, const QVariant& third,
                                             const QVariant& type, const QVariant& doc, const QVariant& app) {
    record(QStringLiteral("RedlineInBrowser"), {keys, values, third, type, doc, app});
    // Same order as in ViewWithRedline: record, raise, return. The planned Booleans play no part
    // in either.
    emit ProgEvent(progAction, fileId, QStringLiteral("file"), progPath);
    return true;
}

FakeToolKit::FakeToolKit() {
    g_fakeToolKit = this;
    // Same ownership as for the file component: the creator gets a pointer that deletes nothing.
    zyl::registerComponent(QStringLiteral("zylfunctoolkit.iclsfunctoolkit"),
                           [] { return std::shared_ptr<QObject>(g_fakeToolKit, [](QObject*) {}); });
}

FakeToolKit::~FakeToolKit() {
    zyl::unregisterComponent(QStringLiteral("zylfunctoolkit.iclsfunctoolkit"));
    g_fakeToolKit = nullptr;
}

// The type comes before the keys here, unlike in the file component's records:
// "Edit|T|K1;K2|V1;V2". The answer is fixed at true and can't be planned.
bool FakeToolKit::Edit(const QString& type, const QVariant& keys, const QVariant& values) {
    calls << QStringLiteral("Edit|") + type + QLatin1Char('|') + fakeFilesList(keys) + QLatin1Char('|') + fakeFilesList(values);
    return true;
}

bool FakeToolKit::View(const QString& type, const QVariant& keys, const QVariant& values) {
    calls << QStringLiteral("View|") + type + QLatin1Char('|') + fakeFilesList(keys) + QLatin1Char('|') + fakeFilesList(values);
    return true;
}

}  // namespace simplelinkstest
