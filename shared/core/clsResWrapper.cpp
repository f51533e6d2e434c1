/*
 * Fetches texts, pictures and arrays by key from a resource component and evens out what goes in
 * and comes back. The strResString overloads all end in the list version, which builds the array
 * the component expects, and the three picture members send their answers through toPicture.
 */
#include "clsResWrapper.h"

#include "Automation.h"
#include "IRes.h"
#include "Variant.h"
#include "VbError.h"

#include <QIcon>
#include <QImage>

clsResWrapper::clsResWrapper(QObject* parent)
    : QObject(parent), m_res(zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"))) {}

clsResWrapper::~clsResWrapper() = default;

void clsResWrapper::ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) {
    m_res->ILoadPartsFromXmlRes(strPath, parts);
}

QString clsResWrapper::strResString(const QString& strResName) {
    return strResString(strResName, QVariantList());
}

QString clsResWrapper::strResString(const QString& strResName, const QVariant& value) {
    if (zyl::IsArray(value)) return strResString(strResName, QVariantList(zyl::toArray(value).values()));
    return strResString(strResName, QVariantList{value});
}

QString clsResWrapper::strResString(const QString& strResName, const QVariantList& values) {
    zyl::VbArray array;
    if (values.size() == 1) {
        // One value carries any number of values joined with ";".
        const QString joined = zyl::CStr(values.first());
        // Splitting an empty text would give one empty string, so the test keeps the array without
        // elements. "A;B" gives two elements.
        if (!joined.isEmpty()) array = zyl::VbArray::fromStrings(joined.split(QLatin1Char(';')));
    } else {
        // Also reached with no values at all. {"A;B", "C"} stays two elements.
        array = zyl::VbArray::fromList(values);
    }
    return m_res->strResString(strResName, zyl::vbArray(array));
}

QVariant clsResWrapper::toPicture(const QVariant& answer) {
    switch (answer.metaType().id()) {
    case QMetaType::QPixmap: return answer;
    case QMetaType::QImage: return QVariant::fromValue(QPixmap::fromImage(answer.value<QImage>()));
    case QMetaType::QIcon: {
        const QIcon icon = answer.value<QIcon>();
        // An icon may report no fixed sizes, and last() on an empty list is invalid, hence the 32
        // by 32 request. Otherwise the last listed size is taken without comparing sizes.
        const QList<QSize> sizes = icon.availableSizes();
        return QVariant::fromValue(sizes.isEmpty() ? icon.pixmap(QSize(32, 32)) : icon.pixmap(sizes.last()));
    }
    default: zyl::vbRaise(zyl::err::TypeMismatch);
    }
}

QVariant clsResWrapper::ipicResIcon(const QString& strResName) { return toPicture(m_res->ipicResIcon(strResName)); }

QVariant clsResWrapper::ipicResBitmap(const QString& strResName) { return toPicture(m_res->ipicResBitmap(strResName)); }

QVariant clsResWrapper::ipicResCursor(const QString& strResName) { return toPicture(m_res->ipicResCursor(strResName)); }

QVariant clsResWrapper::iResaultArray(const QString& strResName) { return m_res->iResaultArray(strResName); }

// Trimming serves only the test; the component receives the path with its blanks.
void clsResWrapper::LoadResFile(const QString& strPath) {
    if (zyl::Trim(strPath).isEmpty()) return;
    m_res->LoadResFile(strPath);
}
