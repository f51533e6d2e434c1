#pragma once
// What the clipboard and drag tests share: object definitions in a temporary
// folder read by the metadata component, a grid of ITEM rows, and the critical
// boxes shown.

#include "Clipboard.h"
#include "Dialogs.h"
#include "FlexGridModel.h"
#include "TestSupport.h"
#include "VbError.h"
#include "clsObjDefWrapper2.h"
#include "zylmetadata2.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using zyltest::errorOf;


namespace cliptest {

inline const char* const kDefinitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<OBJECT_DEFINITIONS VERSION="1">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
      <ATTR ID="ITEM.DESCRIPTION" TYPE="STRING"/>
    </ATTRS>
  </OBJECT>
  <OBJECT ID="EO">
    <ATTRS><ATTR ID="EO.EO_ID" TYPE="STRING" KEY="1"/></ATTRS>
  </OBJECT>
  <OBJECT ID="DATASET">
    <ATTRS><ATTR ID="DATASET.DATASET_ID" TYPE="STRING" KEY="1"/></ATTRS>
  </OBJECT>
  <OBJECT ID="KEYWORD">
    <ATTRS><ATTR ID="KEYWORD.KEYWORD_ID" TYPE="STRING" KEY="1"/></ATTRS>
  </OBJECT>
</OBJECT_DEFINITIONS>
)";

// The metadata component reads the definitions above; the clipboard starts empty
// and free; the recorded boxes are cleared.
class ClipboardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylMetadata2Component();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("objdef.xml"));
        zyltest::writeFile(path, kDefinitions);
        clsObjDefWrapper2 objDef;
        ASSERT_TRUE(objDef.LoadMetaData(path));
        zyl::Clipboard::close();
        zyl::Clipboard::clear();
    }
    void TearDown() override { zyl::Clipboard::close(); }

    // The message boxes shown so far.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    QTemporaryDir m_dir;
    zyltest::ScriptedDialogsScope m_dialogs;
};

// Fills a grid laid out as the main pane's: header row 0, then one row per entry
// of `rows` (ITEM_KEY, REVISION, STATUS, DESCRIPTION), the description column
// hidden, list-box selection with nothing selected.
inline void fillItemGrid(zyl::FlexGridModel& grid, const QList<QStringList>& rows) {
    grid.setCols(4);
    grid.setFixedCols(0);
    grid.setRows(1 + int(rows.size()));
    grid.setFixedRows(1);
    const QStringList keys = {"ITEM.ITEM_KEY", "ITEM.REVISION", "STATUS", "ITEM.DESCRIPTION"};
    for (int c = 0; c < 4; ++c) {
        grid.setColKey(c, keys.at(c));
        grid.setTextMatrix(0, c, keys.at(c));
    }
    grid.setColHidden(3, true);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) grid.setTextMatrix(r + 1, c, rows.at(r).value(c));
    grid.setSelectionMode(zyl::flex::selListBox);
    // The list-box mode starts with the current row selected.
    for (int r = 0; r < grid.Rows(); ++r)
        if (grid.IsSelected(r)) grid.setIsSelected(r, false);
}

// Selects rows in the given order.
inline void selectRows(zyl::FlexGridModel& grid, const QList<int>& rows) {
    for (const int r : rows) grid.setIsSelected(r, true);
}


}  // namespace cliptest
