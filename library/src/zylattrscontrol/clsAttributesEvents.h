#pragma once
// clsAttributesEvents: receives, for the attributes rules, the events of the components they
// keep: the query wrapper's DialogCompleted, and the request-ready events of the maximum-
// duration ("MaxDurationMethod") and send-to-production ("SendTOProductionMethod")
// components, connected by name since those components are reached by name.

#include <QObject>
#include <QString>

#include <functional>

class clsAttributesEvents : public QObject {
    Q_OBJECT
public:
    std::function<void(const QString&)> onDialogCompleted;
    std::function<void()> onMaxDuration;
    std::function<void()> onSendToProduction;

    // Connects the sender's signal of that name (no arguments) to the handler slot; False
    // when the sender has no such signal.
    bool connectByName(QObject* sender, const char* signalName, const char* slotName);

public slots:
    void DialogCompleted(const QString& SelectedResults) {
        if (onDialogCompleted) onDialogCompleted(SelectedResults);
    }
    void MaxDurationMethod() {
        if (onMaxDuration) onMaxDuration();
    }
    void SendTOProductionMethod() {
        if (onSendToProduction) onSendToProduction();
    }
};
