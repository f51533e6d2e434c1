// The attributes dialog "zylAttrs.IclsAttributes" with the real control, against the server:
// update of one object, display, and the multi-object update's rows. The window is worked
// from a timer as a user works it (the values typed into the control, OK or Close clicked).

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "IclsAttributes.h"
#include "ctlAttributes.h"
#include "zylAttrs.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "PdmTestServer.h"
#include "Variant.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

QVariant adList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

class AttributesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        zyl::registerComponent(QStringLiteral("zylAttrsControl.ctlAttributes"),
                               [] { return std::make_shared<ctlAttributes>(); });
        registerZylAttrsComponent();
        m_dialog = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
        m_host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    }
    void TearDown() override {
        m_dialog.reset();
        zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes"));
        zyl::unregisterComponent(QStringLiteral("zylAttrsControl.ctlAttributes"));
    }
    zylattrs::IclsAttributes* dialog() { return qobject_cast<zylattrs::IclsAttributes*>(m_dialog.get()); }
    // Runs `user` once the window is shown (the control processes events while it loads, so
    // the window is waited for), then clicks the window's button named `button`.
    void whenOpen(std::function<void(ctlAttributes&)> user, const char* button) {
        auto* poll = new QTimer(m_dialog.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, user, button] {
            QDialog* window = dialog()->window();
            if (!window || !window->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            auto* control = window->findChild<ctlAttributes*>();
            ASSERT_NE(control, nullptr);
            if (user) user(*control);
            window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        poll->start();
    }
    bool showByObject(int mode, const QString& flag, const QStringList& values) {
        QVariantList args{QStringLiteral("ITEM"), mode, flag, adList({"ITEM.ITEM_KEY", "ITEM.REVISION"}), adList(values),
                          true, 0, 0, 0, 0, 0, zyl::vbObject(&m_comm), zyl::vbObject(m_host.get())};
        return zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByObject"), args));
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    RecordingAttrsComm m_comm;
    std::shared_ptr<QObject> m_dialog;
    std::shared_ptr<QObject> m_host;
};

TEST_F(AttributesDialogTest, UpdatingANameInModeTwoSavesItOnTheServer) {
    whenOpen(
        [](ctlAttributes& control) {
            EXPECT_EQ(control.GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")),
                      "Centrifugal pump assembly");
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"),
                                         QStringLiteral("Pump & motor"));
        },
        "cmdOK");
    EXPECT_TRUE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    EXPECT_TRUE(m_comm.methods().contains(QStringLiteral("UpdateObj")));
    // Read back through a display.
    QString shown;
    whenOpen(
        [&shown](ctlAttributes& control) {
            shown = control.GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"));
        },
        "cmdCancel");
    EXPECT_TRUE(showByObject(3, QStringLiteral("UI_ENABLED_CREATE"), {"P-1000", "B"}));
    EXPECT_EQ(shown, "Pump & motor");
    for (const auto& box : zyltest::scriptedDialogs().records()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(AttributesDialogTest, DisplayAnswersOnCloseShowsEveryRowReadOnlyAndSendsNoUpdate) {
    int editableRows = -1;
    whenOpen(
        [&editableRows](ctlAttributes& control) {
            editableRows = int(columnTexts(*control.fg()->model(), QStringLiteral("EDITABLE"))
                                   .filter(QStringLiteral("True"), Qt::CaseInsensitive)
                                   .size());
        },
        "cmdCancel");
    EXPECT_TRUE(showByObject(3, QStringLiteral("UI_ENABLED_CREATE"), {"P-1300", "C"}));
    EXPECT_EQ(editableRows, 0);
    EXPECT_EQ(m_comm.methods(), QStringList{"SelkoQuery"});
}

TEST_F(AttributesDialogTest, CancelAnUpdateSendsNothingAndAnswersFalse) {
    whenOpen(
        [](ctlAttributes& control) {
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QStringLiteral("x"));
        },
        "cmdCancel");
    EXPECT_FALSE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    EXPECT_EQ(m_comm.methods(), QStringList{"SelkoQuery"});
}

TEST_F(AttributesDialogTest, TheMultiUpdateLeavesTheChangedRowsAndAnEmptyMethodBuffer) {
    whenOpen(
        [](ctlAttributes& control) {
            zyl::FlexGridModel& grid = *control.fg()->model();
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"),
                                         QStringLiteral("Common name"));
            grid.setTextMatrix(rowOf(grid, QStringLiteral("ITEM.ITEM_NAME")), grid.ColIndex(QStringLiteral("UI_UPDATED")),
                               QStringLiteral("1"));
        },
        "cmdOK");
    QVariantList args{QStringLiteral("ITEM"), 4, QStringLiteral("UI_ENABLED_MULTI"), zyl::vbMissing(), true, 0,
                      zyl::vbObject(&m_comm), zyl::vbObject(m_host.get())};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByData"), args)));
    EXPECT_EQ(nameValueRows(dialog()->arrGridData()), QStringList{"ITEM.ITEM_NAME=Common name"});
    EXPECT_EQ(dialog()->MethodBuffer().Count(), 0);
    EXPECT_TRUE(m_comm.requests.isEmpty());
}

// A create that only returns the values: OK with a mandatory value missing says which and
// keeps the window; OK with the values leaves them in arrGridData and sends nothing, and
// raises no created-object event. The mode holds for that one showing.
TEST_F(AttributesDialogTest, ACreateThatOnlyReturnsTheValuesChecksThemAndSendsNothing) {
    int choices = 0;
    QObject::connect(dialog(), &zylattrs::IclsAttributes::UserChoiceExecuted, dialog(), [&choices](int*) { ++choices; });
    bool stayedOpen = false;
    QString refusal;
    whenOpen(
        [this, &stayedOpen, &refusal](ctlAttributes& control) {
            control.SetAttributeProperty(QStringLiteral("EO.DESCRIPTION"), QStringLiteral("VALUE"), QStringLiteral("Seal <set> & \"ring\""));
            dialog()->window()->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            stayedOpen = dialog()->window() && dialog()->window()->isVisible();
            const auto& boxes = zyltest::scriptedDialogs().records();
            refusal = boxes.isEmpty() ? QString() : boxes.last().text;
            control.SetAttributeProperty(QStringLiteral("EO.EO_ID"), QStringLiteral("VALUE"), QStringLiteral("EO-77"));
            control.SetAttributeProperty(QStringLiteral("EO.RESPONSIBLE"), QStringLiteral("VALUE"), QStringLiteral("anna"));
        },
        "cmdOK");
    dialog()->setSaveOnOK(false);
    QVariantList args{QStringLiteral("EO"), 1, QStringLiteral("UI_ENABLED_CREATE"), zyl::vbMissing(), zyl::vbMissing(),
                      true, 0, 0, 0, true, 0, zyl::vbObject(&m_comm), zyl::vbObject(m_host.get())};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByObject"), args)));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refusal.contains(QStringLiteral("Engineering order"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Responsible"))) << "an order needs one to start: " << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("Description"))) << refusal.toStdString();
    const QStringList rows = nameValueRows(dialog()->arrGridData());
    EXPECT_TRUE(rows.contains(QStringLiteral("EO.EO_ID=EO-77"))) << rows.join(',').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("EO.DESCRIPTION=Seal <set> & \"ring\""))) << rows.join(',').toStdString();
    EXPECT_TRUE(m_comm.requests.isEmpty()) << m_comm.methods().join(',').toStdString();
    EXPECT_EQ(choices, 0);
    EXPECT_TRUE(dialog()->SaveOnOK()) << "for one showing only";

    // Cancel: no values.
    whenOpen([](ctlAttributes&) {}, "cmdCancel");
    dialog()->setSaveOnOK(false);
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByObject"), args)));
    EXPECT_FALSE(zyl::IsArray(dialog()->arrGridData()));
    EXPECT_TRUE(m_comm.requests.isEmpty());
}

}  // namespace
