#pragma once
// Shared by the UI-definition reader's tests: a per-user tree in a temporary folder whose
// download folder holds the test fixture "ui_def.xml", readers on it, array and collection
// read-outs, and the critical-error boxes the scripted dialogs recorded.

#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Collection.h"
#include "Dialogs.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages for texts.

// The private members the tests read.
struct UiDefTestAccess {
    static QString getShortName(clsUI_DefWrapper& reader, const QString& name) { return reader.getShortName(name); }
    static bool isFlag(clsUI_DefWrapper& reader, const QString& name) { return reader.isFlag(name); }
    static bool isInArray(const QVariant& list, const QVariant& value) { return clsUI_DefWrapper::isInArray(list, value); }
};

namespace uideftest {

// Every flag column of the UI definition, in the order of its table.
inline const QStringList kFlags = {"UI_MANDATORY",      "UI_CUSTOMIZATION_VISIBLE", "UI_ENABLED_CREATE",
                            "UI_ENABLED_UPDATE", "UI_ENABLED_DEFAULTS",      "UI_ENABLED_MULTI",
                            "UI_ENABLED_UPDATE_HAS_EO", "UI_REMOVABLE",      "UI_REQUIRED",
                            "UI_VIEWABLE",       "UI_VISIBLE",               "UI_QM_VISIBLE"};

inline QString fixturePath() { return QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/ui_def.xml"); }
inline QString samplePath() {
    return QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/ui_def.xml");
}

// A 1-D array's elements as texts; {"<not an array>"} for anything else.
inline QStringList texts(const QVariant& v) {
    if (!zyl::IsArray(v)) return {QStringLiteral("<not an array>")};
    return zyl::toArray(v).toStringList();
}

// A 2-D array's rows, each row's cells joined with "|"; {"<not an array>"} otherwise.
inline QStringList rows(const QVariant& v) {
    if (!zyl::IsArray(v)) return {QStringLiteral("<not an array>")};
    const zyl::VbArray a = zyl::toArray(v);
    QStringList out;
    for (int i = a.lbound(1); i <= a.ubound(1); ++i) {
        QStringList cells;
        for (int j = a.lbound(2); j <= a.ubound(2); ++j) cells << zyl::vbText(a.at(i, j));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A group array's entries as "ID|label|order".
inline QStringList groups(const QVariant& v) {
    if (!zyl::IsArray(v)) return {QStringLiteral("<not an array>")};
    QStringList out;
    const zyl::VbArray entries = zyl::toArray(v);
    for (const QVariant& entry : entries.values()) out << texts(entry).join(QLatin1Char('|'));
    return out;
}

// A property collection's keys and values in order as "key=value"; {"<nothing>"} for Nothing.
// The keys are those the collection was built with, read back through the items' order.
inline QStringList items(const QVariant& v, const QStringList& keys) {
    if (!zyl::IsCollection(v)) return {QStringLiteral("<nothing>")};
    const zyl::Collection c = zyl::toCollection(v);
    QStringList out;
    for (const QString& key : keys) out << key + QLatin1Char('=') + (c.Exists(key) ? zyl::vbText(c.item(key)) : QStringLiteral("<absent>"));
    return out;
}

// The element named by an XML text (a grid's columns node, say), kept alive by its document.
inline zyl::XmlNode element(const QString& xmlText) {
    zyl::XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(xmlText)) << doc.parseError().toStdString();
    return doc.documentElement();
}

class UiDefTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        const QString appData = m_tmp.path() + QStringLiteral("/appdata");
        const QString allUsers = m_tmp.path() + QStringLiteral("/allusers");
        QDir().mkpath(appData);
        QDir().mkpath(allUsers);
        m_appData.emplace(appData, modEnvironment::ResetCache, allUsers);
        m_downloadDir = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        QDir().mkpath(m_downloadDir);
        installDefinition(fixturePath());
        zyltest::scriptedDialogs().clear();
        zyl::setMousePointer(0);
    }

    void TearDown() override {
        m_appData.reset();
        zyltest::scriptedDialogs().clear();
    }

    // Puts a copy of the file into the download folder as "ui_def.xml".
    void installDefinition(const QString& source) {
        const QString target = definitionPath();
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }

    QString definitionPath() const { return m_downloadDir + QStringLiteral("ui_def.xml"); }

    // A reader on the download folder's definition (the fixture unless a test replaced it).
    std::unique_ptr<clsUI_DefWrapper> reader() { return std::make_unique<clsUI_DefWrapper>(); }

    // A reader holding the given text instead.
    std::unique_ptr<clsUI_DefWrapper> readerOf(const QString& xmlText) {
        auto r = reader();
        r->setXmlString(xmlText);
        return r;
    }

    // The message boxes shown so far, as "title: text".
    static QStringList boxes() {
        QStringList out;
        for (const zyl::ScriptedDialogs::Record& r : zyltest::scriptedDialogs().records())
            out << (r.details.isEmpty() ? r.text : r.text + QLatin1Char('\n') + r.details);
        return out;
    }

    // True when exactly one critical-error box was shown and its details name the place.
    static bool reportedOnceAt(const QString& member) {
        const auto& records = zyltest::scriptedDialogs().records();
        return records.size() == 1 && records.first().icon() == zyl::vb::Critical &&
               records.first().details.contains(QStringLiteral(".clsUI_DefWrapper:") + member + QStringLiteral("\r\n"));
    }

    QString m_downloadDir;
    // The reports of the reader are what these tests check (reportedOnceAt, boxes()).
    zyltest::ExpectedCriticalError m_readerReports{QStringLiteral("clsUI_DefWrapper:")};

private:
    QTemporaryDir m_tmp;
    std::optional<zyltest::AppDataScope> m_appData;
};

}  // namespace uideftest
