// The date-picker control on the offscreen platform: its value as "MM/DD/YYYY", its bounds, a
// text that is no date, its font and enabled state, all reached by name as a form reaches them,
// and the control made by its identifier.

#include "datepickerctl.h"
#include "zyldatepicker.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QDate>
#include <QDateEdit>
#include <QFont>

#include <gtest/gtest.h>

namespace {

TEST(DatepickerCtlTest, TheValueAsADateTextWithinItsBounds) {
    datepickerctl picker;
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&picker, "Value")), QDate::currentDate().toString("MM/dd/yyyy"));
    zyl::SetProperty(&picker, "mindate", QStringLiteral("01/01/1601"));
    zyl::SetProperty(&picker, "maxdate", QStringLiteral("12/31/9999"));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&picker, "mindate")), "01/01/1601");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&picker, "maxdate")), "12/31/9999");
    struct Case {
        const char* given;
        const char* value;  // the value afterwards
    };
    const Case cases[] = {
        {"08/01/2025", "08/01/2025"},
        {"02/30/2025", "08/01/2025"},  // no such day: unchanged
        {"2025-03-01", "08/01/2025"},  // another form: unchanged
        {"", "08/01/2025"},
        {"12/31/9999", "12/31/9999"},
    };
    for (const Case& c : cases) {
        zyl::SetProperty(&picker, "Value", QString::fromLatin1(c.given));
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(&picker, "Value")), c.value) << c.given;
    }
    // A value outside narrower bounds goes to the nearer bound.
    zyl::SetProperty(&picker, "mindate", QStringLiteral("01/01/2020"));
    zyl::SetProperty(&picker, "maxdate", QStringLiteral("12/31/2030"));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&picker, "Value")), "12/31/2030");
    zyl::SetProperty(&picker, "Value", QStringLiteral("06/15/1999"));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&picker, "Value")), "01/01/2020");
}

TEST(DatepickerCtlTest, FontEnabledAndTheIdentifier) {
    registerZylDatepickerCtlComponent();
    std::shared_ptr<QObject> made = zyl::CreateObject(QStringLiteral("zyldatepickerctl.datepickerctl"));
    auto* picker = qobject_cast<datepickerctl*>(made.get());
    ASSERT_NE(picker, nullptr);
    zyl::SetProperty(picker, "Font", QFont(QStringLiteral("Lucida Sans Unicode"), 9));
    EXPECT_EQ(picker->dateEdit()->font().family(), QFont(QStringLiteral("Lucida Sans Unicode")).family());
    zyl::SetProperty(picker, "Enabled", false);
    EXPECT_FALSE(zyl::CBool(zyl::GetProperty(picker, "Enabled")));
    EXPECT_FALSE(picker->dateEdit()->isEnabled());
    zyl::SetProperty(picker, "Enabled", true);
    EXPECT_TRUE(picker->dateEdit()->isEnabled());
}

}  // namespace
