#pragma once
// One copy of a program per user: the copy that owns a well-known bus name is the one that
// runs; a later copy calls the owner's activation member (so the owner can bring its window
// forward) and learns that it should end.
//
//   zyl::SingleInstance instance(QStringLiteral("zyl.Application"));
//   switch (instance.claim()) {
//   case zyl::SingleInstance::Outcome::AlreadyRunning: return 0;  // the other copy was activated
//   case zyl::SingleInstance::Outcome::NoBus:                      // runs alone; say so in the trace log
//   case zyl::SingleInstance::Outcome::OwnerUnreachable: break;    // likewise
//   case zyl::SingleInstance::Outcome::Owner: break;
//   }
//   connect(&instance, &zyl::SingleInstance::activated, window, &MainWindow::bringForward);
//
// The owner keeps the name while the object lives (the bus frees it when the program ends).

#include <QObject>
#include <QString>

namespace zyl {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Owner,           // this program owns the name now
        AlreadyRunning,  // another program owns it; its activation member was called
        NoBus,           // no session bus: the program runs alone
        // Another program owns the name and did not answer the activation within
        // ActivationTimeoutMs (a copy that hangs, or a program that is no copy of this one):
        // this program runs without the name, as when there is no bus.
        OwnerUnreachable,
    };
    // How long a start waits for the owner of the name to answer.
    static constexpr int ActivationTimeoutMs = 2000;

    explicit SingleInstance(const QString& busName, QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& busName() const { return m_busName; }
    // Takes the name, or activates its owner. Safe to call again (an owner stays owner). Ends
    // within a few ActivationTimeoutMs whatever the owner does.
    Outcome claim();
    bool isOwner() const { return m_owner; }

signals:
    // Another copy of the program was started and asked this one to come forward.
    void activated();

private:
    QString m_busName;
    bool m_owner = false;
};

}  // namespace zyl
