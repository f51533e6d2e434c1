#pragma once
// Reads a report layout file (docs/FORMATS.md, "Report layouts") into a report's design:
//
//   <Report Version="1" PrintWidth="...">
//     <PageSettings Paper="A4" Orientation="1" LeftMargin="1080" .../>
//     <Section Type="PageHeader" Name="PageHeader" Height="600" Visible="1">
//       <Label Name="lblPageHeader" Left="0" Top="0" Width="9000" Height="300" Caption="..."/>
//       ...
//
// The file is read whole before anything changes: a file that is missing raises 53, one
// that is larger than 4 MB, is not XML, has another root, names an unknown section or
// control kind, repeats a section type or a control name, lacks a control's name, or holds
// a number that is none or out of range raises 321 naming the file and the reason; a picture
// file that is no picture 481. Images name their picture by a plain file name beside the
// layout (no folder part).

#include <QString>

namespace zyl {

class Report;

class ReportLayoutFile {
public:
    static void load(Report& report, const QString& path);

    // The most bytes and controls one layout file may hold.
    static constexpr qint64 MaxBytes = 4 * 1024 * 1024;
    static constexpr int MaxControls = 5000;
    // Positions and sizes beyond this many twips (about 70 inches) are refused.
    static constexpr int MaxTwips = 100000;
};

}  // namespace zyl
