#pragma once
// What the attribute library's tests share: the shared host (started once per program),
// a metadata component that counts grid requests and answers chosen preferences and
// category documents, the client's preference file changed for one test and put back,
// the UI definition of the sample with changes of a test, and grid read-outs.

#include "HostEnvironment.h"
#include "LibraryHost.h"
#include "TestSupport.h"

#include "MetaData.h"

#include "Collection.h"
#include "VbError.h"
#include "FlexGridModel.h"
#include "xml/Xml.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsUI_DefWrapper;

namespace attrstest {

inline zyltest::LibraryHost& host() { return zyltest::HostEnvironment::host(); }

// The real metadata component, counting the grid requests; the preference
// "CATEGORY_MULTI_UNITS_IN_USE" and category documents answer what a test set.
class AgCountingMetaData : public zylmetadata2::MetaData {
public:
    static inline int gridRequests = 0;
    static inline QString multiUnitsPreference;   // "" : the sample's own answer
    static inline QString categoryDocument;       // "" : the sample's own answer
    QString GetGridMetadata(const QString& strObject) override {
        ++gridRequests;
        return zylmetadata2::MetaData::GetGridMetadata(strObject);
    }
    static inline QHash<QString, QString> preferences;  // other preferences a test answers
    QString getPrefValueByName(const QString& strPrefName) override {
        if (strPrefName == QLatin1String("CATEGORY_MULTI_UNITS_IN_USE") && !multiUnitsPreference.isEmpty())
            return multiUnitsPreference;
        if (preferences.contains(strPrefName)) return preferences.value(strPrefName);
        return zylmetadata2::MetaData::getPrefValueByName(strPrefName);
    }
    static inline bool failDependencies = false;  // the dependency lists raise an error
    QVariant GetDependListByCondition(const QString& strAttr, const QString& strDepType, const QVariant& names,
                                      const QVariant& values) override {
        if (failDependencies) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("the dependency failed"));
        return zylmetadata2::MetaData::GetDependListByCondition(strAttr, strDepType, names, values);
    }
    QString getCategoryAtrrs(QString& strCategory) override {
        return categoryDocument.isEmpty() ? MetaData::getCategoryAtrrs(strCategory) : categoryDocument;
    }
};

// Registers the counting component for the life of the object (counts reset), and the
// client's own files changed by a test are put back when it goes: "zylpref.xml" and
// "zyl.xml" of the settings folder; the layout cache files are removed before and after.
class AttrsEnvironment {
public:
    AttrsEnvironment();
    ~AttrsEnvironment();
    // "USE_CACHE" and "CHK_GROUPGING" of "zylpref.xml".
    void setPreferences(bool useCache, bool grouping);
    // "zyl.xml" with the fixture's MULTI_UNIT text.
    void setMultiUnit(const QString& text);
    static QString settingsFolder();
    static QStringList cacheFiles();  // names of the ".atr" files of the cache folder

private:
    QByteArray m_preferences;
};

// The settings document the control loads ("zylAttrsControl.xml" of the settings folder).
zyl::XmlDocument attrsSettings();

// The sample's UI definition, changed by `edit` (attribute of an ATTR or GROUP element of
// the object type set by XPath), in a reader that a grid finds in its buffer.
struct UiDefEdit {
    QString xpath;      // relative to the document, e.g. "//OBJ[@ID='ITEM']/ATTRS/ATTR[@ID='ITEM.STATUS']"
    QString attribute;  // e.g. "UI_FLAGS"
    QString value;
};
std::shared_ptr<clsUI_DefWrapper> uiDefWith(const QList<UiDefEdit>& edits);
// A UI_FLAGS text of the sample with the flag at `position` (from 1) set to `value`.
QString flagsWith(const QString& flags, int position, QChar value);
inline constexpr int kFlagVisible = 11;
inline constexpr int kFlagMandatory = 1;
inline constexpr int kFlagEnabledUpdate = 4;

// A buffer holding a UI definition under "UI_DEF_OBJ".
QVariant bufferWith(const std::shared_ptr<clsUI_DefWrapper>& uiDef);

// Read-outs of an attribute grid.
int rowOf(const zyl::FlexGridModel& grid, const QString& attrName);  // -1 when absent
QString cell(const zyl::FlexGridModel& grid, int row, const QString& key);
QString cell(const zyl::FlexGridModel& grid, const QString& attrName, const QString& key);
QStringList columnTexts(const zyl::FlexGridModel& grid, const QString& key);  // data rows
qint64 valueColour(const zyl::FlexGridModel& grid, int row, const QString& key = QStringLiteral("DISPLAY_VALUE"));
QStringList nameValueRows(const QVariant& table);  // "name=value" per row

}  // namespace attrstest
