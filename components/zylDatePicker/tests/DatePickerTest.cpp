// The date picker on the offscreen platform: the day chosen in the calendar, "FOREVER" when
// offered, the given text back on cancel, and the day the picker opens on.

#include "clsDatePicker.h"
#include "zylDatePicker.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the real dialog through its object names, with a handler that acts once the modal window
// is up. The first test calls the class directly and reuses one picker, so its settings carry over
// from step to step; the second goes through registration and calls by name.
QCalendarWidget* dpCalendar(QDialog* dialog) { return dialog->findChild<QCalendarWidget*>(QStringLiteral("calendar")); }

TEST(DatePickerTest, AnswersTheChosenDayForeverOrTheGivenTextOnCancel) {
    clsDatePicker picker;
    picker.setstrDatePicker(QStringLiteral("12/31/2024"));
    QDate opened;
    // The handler must be set up before ShowDatePicker, which blocks until the dialog closes. It
    // notes the opening day before selecting another one.
    zyltest::whenModalShown([&](QDialog* dialog) {
        opened = dpCalendar(dialog)->selectedDate();
        dpCalendar(dialog)->setSelectedDate(QDate(2025, 2, 3));
        dialog->accept();
    });
    EXPECT_EQ(picker.ShowDatePicker(), "02/03/2025");
    EXPECT_EQ(opened, QDate(2024, 12, 31));

    // Cancelled: the text given, whatever it is.
    picker.setstrDatePicker(QStringLiteral("FOREVER"));
    zyltest::whenModalShown([&](QDialog* dialog) {
        opened = dpCalendar(dialog)->selectedDate();
        // ShowForever is still at its default of false, so the button must not exist.
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("cmdForever")), nullptr);
        dialog->reject();
    });
    EXPECT_EQ(picker.ShowDatePicker(), "FOREVER");
    // "FOREVER" is not a date, so the calendar opened on today.
    EXPECT_EQ(opened, QDate::currentDate());

    // Offered and chosen.
    picker.setShowForever(true);
    // The text is still "FOREVER" from the step above, so a cancel would give the same answer; the
    // click has to close the dialog by itself.
    zyltest::whenModalShown([&](QDialog* dialog) {
        QPushButton* foreverButton = dialog->findChild<QPushButton*>(QStringLiteral("cmdForever"));
        ASSERT_NE(foreverButton, nullptr);
        foreverButton->click();
    });
    EXPECT_EQ(picker.ShowDatePicker(), "FOREVER");
}

TEST(DatePickerTest, RegisteredAndReachedByName) {
    registerZylDatePickerComponent();
    // The lower-case name checks that the lookup ignores case.
    const std::shared_ptr<QObject> picker = zyl::CreateObject(QStringLiteral("zyldatepicker.iclsdatepicker"));
    ASSERT_NE(picker, nullptr);
    zyl::SetProperty(picker.get(), QStringLiteral("ShowForever"), true);
    zyl::SetProperty(picker.get(), QStringLiteral("strDatePicker"), QStringLiteral("01/15/2025"));
    // Accepting without touching the calendar must give back the day that was set, which shows
    // that the property arrived.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->accept(); });
    EXPECT_EQ(zyl::vbText(zyl::CallByName(picker.get(), QStringLiteral("ShowDatePicker"))), "01/15/2025");
    // Takes the factory out again so that it does not stay registered for later tests.
    zyl::unregisterComponent(QStringLiteral("zylDatePicker.IclsDatePicker"));
    // Read month first, 13 is no month, so the result equals a default, invalid QDate.
    EXPECT_EQ(clsDatePicker::parseDate(QStringLiteral("13/01/2025")), QDate());
}

}  // namespace
