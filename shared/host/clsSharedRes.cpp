/*
 * Funnels the three forms of strResString into the one that takes a list, which makes a text of
 * each argument and hands the resource wrapper a single joined string. The picture, array and file
 * calls go straight on to the same wrapper, which exists from construction on.
 */
#include "clsSharedRes.h"

#include "clsResWrapper.h"

#include "Variant.h"

clsSharedRes::clsSharedRes(QObject* parent) : QObject(parent), m_res(std::make_unique<clsResWrapper>()) {}

// Defined here because the header only declares clsResWrapper, and the unique_ptr needs the
// complete type to delete it.
clsSharedRes::~clsSharedRes() = default;

QString clsSharedRes::strResString(const QString& strResName, const QVariantList& Args) {
    QStringList texts;
    texts.reserve(Args.size());
    for (const QVariant& arg : Args) texts << zyl::vbText(arg);
    return m_res->strResString(strResName, QVariantList{texts.join(QLatin1Char(';'))});
}

QString clsSharedRes::strResString(const QString& strResName, const QVariant& values) {
    // The explicit QVariantList selects the list form; a plain QVariant would call this form again
    // without end.
    if (zyl::IsArray(values)) return strResString(strResName, QVariantList(zyl::toArray(values).values()));
    if (zyl::IsEmpty(values) || zyl::IsMissing(values) || zyl::IsNull(values) || zyl::IsNothing(values))
        return strResString(strResName, QVariantList());
    return strResString(strResName, QVariantList{values});
}

QString clsSharedRes::strResString(const QString& strResName, const QVariant& Arg1, const QVariant& Arg2,
                                   const QVariant& Arg3, const QVariant& Arg4, const QVariant& Arg5,
                                   const QVariant& Arg6, const QVariant& Arg7, const QVariant& Arg8) {
    // Only missing values at the end are dropped: A, missing, C and five missing leave three
    // entries, so C keeps its third place.
    QVariantList args{Arg1, Arg2, Arg3, Arg4, Arg5, Arg6, Arg7, Arg8};
    while (!args.isEmpty() && zyl::IsMissing(args.last())) args.removeLast();
    return strResString(strResName, args);
}

QVariant clsSharedRes::ipicResIcon(const QString& strResName) { return m_res->ipicResIcon(strResName); }

QVariant clsSharedRes::ipicResBitmap(const QString& strResName) { return m_res->ipicResBitmap(strResName); }

QVariant clsSharedRes::ipicResCursor(const QString& strResName) { return m_res->ipicResCursor(strResName); }

void clsSharedRes::ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) {
    m_res->ILoadPartsFromXmlRes(strPath, parts);
}

QVariant clsSharedRes::iResaultArray(const QString& strResName) { return m_res->iResaultArray(strResName); }

void clsSharedRes::LoadResFile(const QString& strResFilePath) {
    // Trimming serves the test only; the wrapper gets the path with its blanks.
    if (strResFilePath.trimmed().isEmpty()) return;
    m_res->LoadResFile(strResFilePath);
}
