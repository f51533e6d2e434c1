// Controls added to a form at run time: creation by identifier, the extender's twips, the
// relay of every signal as ObjectEvent with by-reference arguments, and ownership.

#include "Automation.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Variant.h"
#include "VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

class HostedProbeWidget : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE QString Echo(const QString& text) { return QStringLiteral("echo:") + text; }
    void fireClicked(int x, const QString& text) { emit Clicked(x, text); }
    bool fireAsk(bool cancel, qint16 value, QString* text, qint16* valueOut) {
        emit Ask(&cancel, &value, text);
        *valueOut = value;
        return cancel;
    }
    void fireNone() { emit Nothing(); }
    // Raises Clicked and notes whether the widget was deleted while the event was still
    // running in its own code.
    void fireWatched() {
        m_emitting = true;
        emit Clicked(1, QStringLiteral("watched"));
        m_emitting = false;
    }
    ~HostedProbeWidget() override {
        if (m_emitting) deletedInOwnEvent() = true;
    }
    static bool& deletedInOwnEvent() {
        static bool deleted = false;
        return deleted;
    }
    bool m_emitting = false;
signals:
    void Clicked(int x, const QString& text);
    void Ask(bool* cancel, qint16* value, QString* text);
    void Nothing();
};

class HostedProbeObject : public QObject {
    Q_OBJECT
};

void registerHostedProbes() {
    zyl::registerComponent(QStringLiteral("zyltest.HostedProbe"), [] { return std::make_shared<HostedProbeWidget>(); });
    zyl::registerComponent(QStringLiteral("zyltest.HostedNotAWidget"),
                           [] { return std::make_shared<HostedProbeObject>(); });
}

struct HostedEvent {
    QString name;
    QVariantList args;
};

}  // namespace

TEST(HostedControl, PlacesTheControlHiddenUnderItsNameAndMovesInTwips) {
    registerHostedProbes();
    QWidget form;
    form.resize(600, 400);
    zyl::HostedControl* extender = zyl::HostedControl::add(QStringLiteral("ZYLTEST.hostedprobe"), "xxx", &form);
    ASSERT_NE(extender, nullptr);
    EXPECT_EQ(extender->objectName(), "xxx");
    EXPECT_EQ(form.findChild<zyl::HostedControl*>("xxx"), extender);
    EXPECT_FALSE(extender->Visible());
    EXPECT_NE(qobject_cast<HostedProbeWidget*>(extender->object()), nullptr);

    zyl::CallByName(extender, "Move", QVariantList{0, 150, 4975, 3405 + 375});
    EXPECT_EQ(extender->geometry(), QRect(0, 10, 332, 252));
    EXPECT_EQ(extender->Top(), 150);
    EXPECT_EQ(extender->Width(), 332 * 15);
    // The control fills its extender.
    EXPECT_EQ(static_cast<QWidget*>(extender->object())->geometry(), QRect(0, 0, 332, 252));

    zyl::SetProperty(extender, "Visible", true);
    EXPECT_TRUE(extender->Visible());
    // Left and top only keep the size.
    extender->Move(300, 300);
    EXPECT_EQ(extender->geometry(), QRect(20, 20, 332, 252));
    // The control's own members by name.
    EXPECT_EQ(zyl::CallByName(extender->object(), "echo", QVariantList{"a"}).toString(), "echo:a");
}

TEST(HostedControl, RelaysEverySignalWithItsNameAndArguments) {
    registerHostedProbes();
    QWidget form;
    zyl::HostedControl* extender = zyl::HostedControl::add(QStringLiteral("zyltest.HostedProbe"), "page", &form);
    QList<HostedEvent> events;
    QObject::connect(extender, &zyl::HostedControl::ObjectEvent, [&](const QString& name, QVariantList* args) {
        events.append({name, *args});
        if (name == "Ask") {
            (*args)[0] = true;     // by reference: cancel
            (*args)[1] = -1;       // by reference: a 16-bit value
            (*args)[2] = "set";    // by reference: a text
        }
    });
    auto* probe = qobject_cast<HostedProbeWidget*>(extender->object());
    probe->fireClicked(7, "seven");
    probe->fireNone();
    QString text = "before";
    qint16 valueOut = 0;
    const bool cancel = probe->fireAsk(false, 42, &text, &valueOut);

    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].name, "Clicked");
    EXPECT_EQ(events[0].args, (QVariantList{7, "seven"}));
    EXPECT_EQ(events[1].name, "Nothing");
    EXPECT_TRUE(events[1].args.isEmpty());
    EXPECT_EQ(events[2].name, "Ask");
    EXPECT_EQ(events[2].args.at(0).toBool(), false);
    EXPECT_EQ(events[2].args.at(1).toInt(), 42);
    EXPECT_EQ(events[2].args.at(2).toString(), "before");
    // What the handler wrote went back to the control.
    EXPECT_TRUE(cancel);
    EXPECT_EQ(valueOut, -1);
    EXPECT_EQ(text, "set");
}

TEST(HostedControl, QtsOwnSignalsAreNotRelayedAndAHandlerErrorStaysInside) {
    registerHostedProbes();
    QWidget form;
    zyl::HostedControl* extender = zyl::HostedControl::add(QStringLiteral("zyltest.HostedProbe"), "page", &form);
    QStringList names;
    QObject::connect(extender, &zyl::HostedControl::ObjectEvent, [&](const QString& name, QVariantList*) {
        names << name;
        if (name == "Clicked") zyl::vbRaise(5);
    });
    auto* probe = qobject_cast<HostedProbeWidget*>(extender->object());
    probe->setObjectName("renamed");
    probe->setWindowTitle("title");
    probe->fireClicked(1, "x");  // the handler's error is logged, not thrown into the control
    EXPECT_EQ(names, QStringList{"Clicked"});
}

TEST(HostedControl, CreationErrors) {
    registerHostedProbes();
    QWidget form;
    EXPECT_EQ(zyltest::errorOf([&] { zyl::HostedControl::add(QStringLiteral("zyltest.NoSuchControl"), "x", &form); }),
              429);
    EXPECT_EQ(zyltest::errorOf([&] { zyl::HostedControl::add(QStringLiteral("zyltest.HostedNotAWidget"), "x", &form); }),
              13);
    EXPECT_TRUE(form.findChildren<zyl::HostedControl*>().isEmpty());
}

TEST(HostedControl, TheFormsCleanUpNeverDeletesAControlOthersStillHold) {
    registerHostedProbes();
    std::shared_ptr<QObject> held;
    QPointer<QObject> watched;
    {
        QWidget form;
        zyl::HostedControl* extender = zyl::HostedControl::add(QStringLiteral("zyltest.HostedProbe"), "x", &form);
        held = extender->reference();
        watched = extender->object();
    }
    // The form is gone; the control lives on for its other owner, out of any form.
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(static_cast<QWidget*>(watched.data())->parentWidget(), nullptr);
    held.reset();
    EXPECT_TRUE(watched.isNull());

    // Deleting the extender alone releases its reference.
    QWidget form;
    zyl::HostedControl* extender = zyl::HostedControl::add(QStringLiteral("zyltest.HostedProbe"), "y", &form);
    watched = extender->object();
    delete extender;
    EXPECT_TRUE(watched.isNull());
}

// A handler of the control's event that closes the form (deleting the extender, or the form
// with it) never deletes the control under its own event: the control goes once the event has
// returned and the event loop turns (or when its last other owner lets it go).
TEST(HostedControl, AControlIsNeverDeletedUnderItsOwnEvent) {
    registerHostedProbes();
    enum class Close { Extender, Form };
    const struct {
        const char* what;
        Close close;
        bool callerHolds;  // the event comes inside a call that holds the control (ComponentGuard)
        bool otherOwner;   // someone else keeps a reference
    } cases[] = {
        {"the handler deletes the extender", Close::Extender, false, false},
        {"the handler deletes the form", Close::Form, false, false},
        {"inside a caller's guarded call", Close::Extender, true, false},
        {"another owner keeps it", Close::Form, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostedProbeWidget::deletedInOwnEvent() = false;
        auto* form = new QWidget;
        QPointer<zyl::HostedControl> extender = zyl::HostedControl::add(QStringLiteral("zyltest.HostedProbe"), "x", form);
        ASSERT_FALSE(extender.isNull());
        auto* probe = static_cast<HostedProbeWidget*>(extender->object());
        const QPointer<QObject> watched = probe;
        std::shared_ptr<QObject> other = c.otherOwner ? extender->reference() : nullptr;
        QObject::connect(extender.data(), &zyl::HostedControl::ObjectEvent, form, [&](const QString&, QVariantList*) {
            if (c.close == Close::Extender)
                delete extender.data();
            else
                delete form;
        });
        if (c.callerHolds) {
            const zyl::ComponentGuard keep(extender->reference());
            probe->fireWatched();
            EXPECT_FALSE(watched.isNull()) << "held by the caller until its call has returned";
        } else {
            probe->fireWatched();
        }
        EXPECT_FALSE(HostedProbeWidget::deletedInOwnEvent());
        EXPECT_TRUE(extender.isNull());
        if (c.otherOwner) {
            QCoreApplication::processEvents();
            ASSERT_FALSE(watched.isNull()) << "its other owner still holds it";
            other.reset();
        } else {
            EXPECT_FALSE(watched.isNull()) << "released at the event loop's next turn, not in its own event";
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(watched.isNull());
        if (c.close == Close::Extender) delete form;
    }
}

// A guard or a late release hands the last reference to the event loop only: a component
// others still hold is never kept longer than they hold it.
TEST(HostedControl, ALateReleaseWaitsOnlyForTheLastReference) {
    auto first = std::make_shared<QObject>();
    const QPointer<QObject> watched = first.get();
    auto second = first;
    zyl::releaseLater(std::move(first));
    EXPECT_FALSE(watched.isNull());
    {
        const zyl::ComponentGuard guard(second);
        second.reset();
        EXPECT_FALSE(watched.isNull());
    }
    EXPECT_FALSE(watched.isNull()) << "the guard held the last reference: it goes at the next turn";
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull());
}

#include "HostedControlTest.moc"
