#pragma once
// One copy of a program per user: the copy that owns a well-known bus name is the one that
// runs; a later copy calls the owner's activation member (so the owner can bring its window
// forward) and learns that it should end.
//
//   zyl::SingleInstance instance(QStringLiteral("zyl.Application"));
//   instance.setBringForward([&] { return window.bringForward(); });
//   switch (instance.claim()) {
//   case zyl::SingleInstance::Outcome::AlreadyRunning: return 0;  // the other copy came forward
//   case zyl::SingleInstance::Outcome::NoBus:                      // runs alone; say so in the trace log
//   case zyl::SingleInstance::Outcome::OwnerUnreachable: break;    // likewise
//   case zyl::SingleInstance::Outcome::Owner: break;
//   }
//
// A later copy ends only when the owner answered as a copy of ours holding that name and said
// that its window came forward: a start must never end without a window or a word because
// another program holds the name, answers every call, or has no window to show.
//
// The owner keeps the name while the object lives (the bus frees it when the program ends).

#include <QObject>
#include <QString>

#include <functional>

namespace zyl {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Owner,           // this program owns the name now
        AlreadyRunning,  // a copy of ours owns it and brought its window forward
        NoBus,           // no session bus: the program runs alone
        // Another program owns the name and did not answer the activation within
        // ActivationTimeoutMs (a copy that hangs), answered as no copy of ours (a program that
        // answers every call), or brought no window forward (a copy with no window of its own):
        // this program runs without the name, as when there is no bus.
        OwnerUnreachable,
    };
    // How long a start waits for the owner of the name to answer.
    static constexpr int ActivationTimeoutMs = 2000;

    explicit SingleInstance(const QString& busName, QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& busName() const { return m_busName; }
    // What an activation by a later copy does once this program owns the name: brings its window
    // forward and answers whether one came forward (a later copy that hears no runs on its own).
    // Without it the activation counts as done (a program with no window of its own to show).
    void setBringForward(std::function<bool()> bringForward) { m_bringForward = std::move(bringForward); }
    // Takes the name, or activates its owner. Safe to call again (an owner stays owner). Ends
    // within a few ActivationTimeoutMs whatever the owner does.
    Outcome claim();
    bool isOwner() const { return m_owner; }

signals:
    // Another copy of the program was started and asked this one to come forward (emitted
    // before the bring-forward runs).
    void activated();

private:
    QString m_busName;
    std::function<bool()> m_bringForward;
    bool m_owner = false;
};

}  // namespace zyl
